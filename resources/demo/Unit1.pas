unit Unit1;
// The demo's first "form": a few routines over words and numbers, with
// loops and decisions for the profile and coverage tours to count.

interface

// The number of words in Text (runs of characters other than blanks).
function CountWords(const Text: string): Integer;

// A school grade for a score from 0 to 100.
function Grade(Score: Integer): string;

// The longest word of Text; the first one of that length. Words are
// separated by blanks or tabs, as CountWords separates them; an empty text
// has an empty longest word. With post-mortem code added, this routine's
// entry call shows in the source viewer, with the text it was given as its
// argument, and so does each of its exits.
function LongestWord(const Text: string): string;

implementation

uses
  SysUtils;

function IsBlank(C: Char): Boolean;
begin
  Result := (C = ' ') or (C = #9);
end;

function CountWords(const Text: string): Integer;
var
  I: Integer;
  InWord: Boolean;
begin
  Result := 0;
  InWord := False;
  for I := 1 to Length(Text) do
  begin
    if not InWord and not IsBlank(Text[I]) then
      Inc(Result);
    InWord := not IsBlank(Text[I]);
  end;
end;

function Grade(Score: Integer): string;
begin
  case Score div 10 of
    9, 10:
      Result := 'excellent';
    7, 8:
      Result := 'good';
    5, 6:
      Result := 'passed';
  else
    Result := 'failed';
  end;
end;

function LongestWord(const Text: string): string;
var
  I, Start: Integer;
  Word: string;
begin
  Result := '';
  Start := 1;
  for I := 1 to Length(Text) + 1 do
  begin
    if (I > Length(Text)) or IsBlank(Text[I]) then
    begin
      Word := Copy(Text, Start, I - Start);
      if Length(Word) > Length(Result) then
        Result := Word;
      Start := I + 1;
    end;
  end;
end;

end.
