unit DrawStubs;
// Stand-ins for two drawing calls of the Windows interface, so that the demo
// shows a damaged code pattern, a device context taken and never released
// (another one is released in its place), while it compiles and runs anywhere.

interface

type
  HDC = Integer;
  HWND = Integer;

function GetDC(Window: HWND): HDC;
function ReleaseDC(Window: HWND; DC: HDC): Integer;

implementation

uses
  SysUtils;

var
  OpenContexts: Integer = 0;

function GetDC(Window: HWND): HDC;
begin
  Inc(OpenContexts);
  Result := Window + OpenContexts;
end;

function ReleaseDC(Window: HWND; DC: HDC): Integer;
begin
  Dec(OpenContexts);
  Result := 1;
end;

end.
