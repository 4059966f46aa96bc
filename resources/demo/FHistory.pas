unit FHistory;
// The demo's post-mortem unit: the calls that the inserted trace code reports
// go, with their arguments, into the text file named by the environment
// variable FHISTORY_LOG ("FHistory.log" beside the program when unset), which
// the workbench then shows. Adapt it to keep the history your own way.

interface

{$IFDEF UNIX}
uses
  cthreads;
{$ENDIF}

const
  _WK_TrueFalse : array [Boolean] of string = ('False', 'True');

procedure _wkpm_enter(const Name : string; const Args : array of string);
procedure _wkpm_leave(const Name : string);

implementation

uses
  SysUtils;

var
  Guard : TRTLCriticalSection;
  Log : Text;

procedure Note(const Line : string);
begin
  EnterCriticalSection(Guard);
  try
    WriteLn(Log, Line);
    Flush(Log);
  finally
    LeaveCriticalSection(Guard);
  end;
end;

procedure _wkpm_enter(const Name : string; const Args : array of string);
var
  Joined : string;
  k : Integer;
begin
  Joined := '';
  for k := 0 to High(Args) do
  begin
    if k > 0 then
      Joined := Joined + ', ';
    Joined := Joined + Args[k];
  end;
  Note('enter ' + Name + '(' + Joined + ')');
end;

procedure _wkpm_leave(const Name : string);
begin
  Note('leave ' + Name);
end;

var
  LogName : string;

initialization
  InitCriticalSection(Guard);
  LogName := GetEnvironmentVariable('FHISTORY_LOG');
  if LogName = '' then
    LogName := ExtractFilePath(ParamStr(0)) + 'FHistory.log';
  Assign(Log, LogName);
  Rewrite(Log);

finalization
  Close(Log);
  DoneCriticalSection(Guard);
end.
