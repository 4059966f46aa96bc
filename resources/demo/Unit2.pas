unit Unit2;
// The demo's second "form": it scans a pretend folder listing and draws.

interface

type
  TForm2 = class
  private
    FCount: Integer;
    function IsPascalFile(const Name: string): Boolean;
  public
    function ScanDirectory(const Folder: string; Depth: Integer): Integer;
    procedure Paint;
  end;

implementation

uses
  SysUtils, DrawStubs;

function TForm2.IsPascalFile(const Name: string): Boolean;
begin
  Result := (Length(Name) > 4) and (Copy(Name, Length(Name) - 3, 4) = '.pas');
end;

function TForm2.ScanDirectory(const Folder: string; Depth: Integer): Integer;
const
  Names: array [0 .. 3] of string = ('unit1.pas', 'unit2.pas', 'readme.txt', 'demo.dpr');
var
  I: Integer;
begin
  Result := 0;
  for I := Low(Names) to High(Names) do
    if IsPascalFile(Names[I]) then
      Inc(Result);
  if Depth > 1 then
    Result := Result + ScanDirectory(Folder + '/sub', Depth - 1);
  FCount := Result;
end;

procedure TForm2.Paint;
var
  Screen, Canvas: HDC;
begin
  Screen := GetDC(0);
  Canvas := GetDC(0);
  WriteLn('Painted ', FCount, ' files on ', Canvas);
  ReleaseDC(0, Canvas);
end;

end.
