// Profiler tool unit - please be do not modify. This file is created automatically.
{$OPTIMIZATION OFF}
{$RANGECHECKS OFF}
{$WRITEABLECONST ON}
unit _Instr_;

interface

const
  ProfileFile = '__p_.qv';
  max_hit = %d;

procedure __i_(adr : longint);
procedure __e_(adr : longint);

implementation

uses
  cthreads, SysUtils, BaseUnix, Unix, Linux, Syscall;

const
  stacksize = 10000;
  // The highest array index; an empty project (max_hit -1) still gets one slot.
  top_hit = (max_hit + abs(max_hit)) div 2;
  TIME_PERIODIC = 1;
  PR_SET_TIMERSLACK = 29;

type
  PThreadBlock = ^TThreadBlock;
  TThreadBlock = record
    ThreadID : DWord;
    tmStart : longint;
    tmEnd : longint;
    brStart : longint;
    cnts : packed array [0..top_hit] of longint;
    xcpts : packed array [0..top_hit] of longint;
    xcpto : packed array [0..top_hit] of longint;
    total : packed array [0..top_hit] of longint;
    last : packed array [0..top_hit] of longint;
    stack : packed array [0..stacksize] of longint;
    stcktop : integer;
  end;

  TTimeCallback = procedure(uTimerID, uMsg : DWord; dwUser, dw1, dw2 : PtrUInt); stdcall;

var
  ThreadList : array of PThreadBlock;
  ThreadCount : integer;
  signal : longint;
  HiResClock : longint;
  // Set under the lock once the result file is written: later probes of
  // threads still running touch nothing, because their blocks are freed.
  Finished : boolean;
  TimerID : DWord;
  TimerThread : TThreadID;
  TimerStop : longint;
  TimerProc : TTimeCallback;
  TimerSlack : DWord;

threadvar
  // The calling thread's block; a thread never sees another thread's entry.
  MyBlock : PThreadBlock;

function MonotonicMs : int64;
var
  ts : TTimeSpec;
begin
  clock_gettime(CLOCK_MONOTONIC, @ts);
  MonotonicMs := int64(ts.tv_sec) * 1000 + ts.tv_nsec div 1000000;
end;

// Calls the callback once per elapsed millisecond of the monotonic clock; a
// late wake-up is caught up at once, so the ticks never fall behind real time.
function TimerLoop(parameter : pointer) : PtrInt;
var
  origin, delivered : int64;
  pause : TTimeSpec;
begin
  do_syscall(syscall_nr_prctl, PR_SET_TIMERSLACK, TimerSlack * 1000000);
  pause.tv_sec := 0;
  pause.tv_nsec := 1000000;
  origin := MonotonicMs;
  delivered := 0;
  while InterlockedCompareExchange(TimerStop, 0, 0) = 0 do
  begin
    while delivered < MonotonicMs - origin do
    begin
      TimerProc(TimerID, 0, 0, 0, 0);
      Inc(delivered);
    end;
    fpNanoSleep(@pause, nil);
  end;
  TimerLoop := 0;
end;

function timeSetEvent(uDelay, uResolution : DWord; lpTimeProc : TTimeCallback;
  dwUser : PtrUInt; fuEvent : DWord) : DWord;
begin
  TimerProc := lpTimeProc;
  TimerSlack := uResolution;
  TimerStop := 0;
  TimerThread := BeginThread(@TimerLoop, nil);
  if TimerThread = TThreadID(0) then
    timeSetEvent := 0
  else
    timeSetEvent := 1;
end;

procedure timeKillEvent(uTimerID : DWord);
begin
  if uTimerID = 0 then
    exit;
  InterlockedExchange(TimerStop, 1);
  WaitForThreadTerminate(TimerThread, 0);
end;

// Takes the lock word by an atomic exchange; while another thread holds it
// the time slice is given up (the stack kept aligned for that call). Written
// in assembler so the probes pay no call into the system unit.
procedure lock_it; assembler; nostackframe;
asm
.Lretry:
  movl $1, %eax
  xchgl %eax, signal(%rip)
  testl %eax, %eax
  jz .Ltaken
  subq $8, %rsp
  call ThreadSwitch
  addq $8, %rsp
  jmp .Lretry
.Ltaken:
end;

// Releases the lock word with a plain store: on x86-64 a store is never
// reordered before the loads and stores of the probe that precede it, and the
// assembler block keeps the compiler from moving them past it either.
procedure unlock_it; assembler; nostackframe;
asm
  movl $0, signal(%rip)
end;

// Gives the calling thread its block on its first probe; the probes read
// `MyBlock` themselves so the common case costs no call.
function NewThreadBlock(adr : longint) : PThreadBlock;
var
  block : PThreadBlock;
begin
  block := AllocMem(SizeOf(TThreadBlock));
  block^.ThreadID := DWord(do_syscall(syscall_nr_gettid));
  block^.tmStart := HiResClock;
  block^.tmEnd := HiResClock;
  block^.brStart := adr;
  if ThreadCount = Length(ThreadList) then
    SetLength(ThreadList, 2 * ThreadCount + 4);
  ThreadList[ThreadCount] := block;
  Inc(ThreadCount);
  MyBlock := block;
  NewThreadBlock := block;
end;

procedure __i_(adr : longint);
var
  block : PThreadBlock;
begin
  if (adr < 1) or (adr > max_hit) then
    exit;
  lock_it;
  if not Finished then
  begin
    block := MyBlock;
    if block = nil then
      block := NewThreadBlock(adr);
    with block^ do
    begin
      stack[stcktop] := adr;
      if stcktop < stacksize then
        Inc(stcktop);
      last[adr] := HiResClock;
      Inc(cnts[adr]);
    end;
  end;
  unlock_it;
end;

// Pops the open branches of a block down to `adr`; every branch popped on the
// way was left without its own exit and is closed by `closer`.
procedure close_branches(block : PThreadBlock; adr, closer : longint);
var
  b : longint;
begin
  with block^ do
    while stcktop > 0 do
    begin
      Dec(stcktop);
      b := stack[stcktop];
      Inc(total[b], HiResClock - last[b]);
      if b = adr then
        break;
      Inc(xcpts[b]);
      xcpto[b] := closer;
    end;
end;

procedure __e_(adr : longint);
var
  block : PThreadBlock;
begin
  if (adr < 1) or (adr > max_hit) then
    exit;
  lock_it;
  if not Finished then
  begin
    block := MyBlock;
    if block = nil then
      block := NewThreadBlock(0);
    block^.tmEnd := HiResClock;
    close_branches(block, adr, adr);
  end;
  unlock_it;
end;

procedure __c_(threadid : longint);
begin
  lock_it;
  if threadid < ThreadCount then
    close_branches(ThreadList[threadid], 0, -1);
  unlock_it;
end;

procedure TimerCallback(uTimerID, uMsg : DWord; dwUser, dw1, dw2 : PtrUInt); stdcall;
begin
  Inc(HiResClock);
end;

const
  lpTimerProc : TTimeCallback = @TimerCallback;

// The program file's modification time as a DOS packed date and time in
// local time; 0 when the file cannot be read.
function ProgramDate : longint;
var
  age : longint;
  year, month, day, hour, minute, second, msec : word;
begin
  age := FileAge(ParamStr(0));
  if age = -1 then
  begin
    ProgramDate := 0;
    exit;
  end;
  DecodeDate(FileDateToDateTime(age), year, month, day);
  DecodeTime(FileDateToDateTime(age), hour, minute, second, msec);
  ProgramDate := longint(((year - 1980) shl 25) or (month shl 21) or (day shl 16) or
    (hour shl 11) or (minute shl 5) or (second div 2));
end;

procedure put(fd : cint; value : longint);
begin
  fpWrite(fd, value, SizeOf(value));
end;

// Creates the first free result file beside the program. The folder is locked
// while a number is claimed and the next one deleted, so programs that end
// together never share a number nor delete each other's file.
function ClaimResultFile(const folder : string) : cint;
var
  dir : cint;
  n : longint;
  fd : cint;
begin
  dir := fpOpen(folder, O_RDONLY);
  if dir >= 0 then
    fpFlock(dir, LOCK_EX);
  n := 1;
  repeat
    fd := fpOpen(folder + ProfileFile + '.' + IntToStr(n), O_WRONLY or O_CREAT or O_EXCL, &644);
    if (fd < 0) and (fpgeterrno = ESysEEXIST) then
      Inc(n)
    else
      break;
  until false;
  if fd >= 0 then
    fpUnlink(folder + ProfileFile + '.' + IntToStr(n + 1));
  if dir >= 0 then
    fpClose(dir);
  ClaimResultFile := fd;
end;

procedure Evaluate_hits;
const
  WK_THREADS = $1D0F5BC3;
  WK_MAXHIT = $35AB9FD9;
  WK_EXE_ID = $6B9AF02E;
  WK_ID = $2D2EC4BA;
  WK_START = $523AC9DF;
  WK_BRANCH = $72A8F0E1;
  WK_END = $1FB3C594;
  WK_BREAK = $1B01A234;
var
  fd : cint;
  exe : string;
  t, k : longint;
begin
  exe := ParamStr(0);
  fd := ClaimResultFile(ExtractFilePath(exe));
  for t := 0 to ThreadCount - 1 do
    __c_(t);
  lock_it;
  Finished := true;
  unlock_it;
  if fd >= 0 then
  begin
    put(fd, WK_THREADS); put(fd, ThreadCount);
    put(fd, WK_MAXHIT); put(fd, max_hit);
    put(fd, WK_EXE_ID); put(fd, Length(exe));
    fpWrite(fd, PChar(exe)^, Length(exe));
    put(fd, ProgramDate);
    for t := 0 to ThreadCount - 1 do
      with ThreadList[t]^ do
      begin
        put(fd, WK_ID); put(fd, longint(ThreadID));
        put(fd, WK_START); put(fd, tmStart);
        put(fd, WK_BRANCH); put(fd, brStart);
        put(fd, WK_END); put(fd, tmEnd);
        for k := 1 to max_hit do
        begin
          put(fd, cnts[k]); put(fd, total[k]); put(fd, xcpts[k]); put(fd, xcpto[k]);
        end;
        put(fd, WK_BREAK);
      end;
    fpClose(fd);
  end;
  for t := 0 to ThreadCount - 1 do
    FreeMem(ThreadList[t]);
  ThreadCount := 0;
end;

initialization
  signal := 0;
  HiResClock := 0;
  TimerID := timeSetEvent(1, %d, lpTimerProc, 0, TIME_PERIODIC);
  if TimerID = 0 then
  begin
    writeln(ErrOutput, 'Unable to create a hiresolution timer.');
    Halt(99);
  end;

finalization
  timeKillEvent(TimerID);
  Evaluate_hits;
end.
