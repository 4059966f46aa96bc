program demo;
// The tutorials' demo: a small console program that counts words, scans a
// folder listing and draws into a pretend device context, and then ends.

uses
  FHistory in 'FHistory.pas',
  Unit1 in 'Unit1.pas',
  Unit2 in 'Unit2.pas',
  DrawStubs in 'DrawStubs.pas';

var
  Form2: TForm2;

begin
  WriteLn('Words: ', CountWords('the quick brown fox jumps over the lazy dog'));
  WriteLn('Grade: ', Grade(87));
  WriteLn('Longest: ', LongestWord('a tutorial shows every step'));
  Form2 := TForm2.Create;
  try
    WriteLn('Files: ', Form2.ScanDirectory('demo', 3));
    Form2.Paint;
  finally
    Form2.Free;
  end;
end.
