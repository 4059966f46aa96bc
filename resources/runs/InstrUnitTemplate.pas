// Profiler tool unit - please be do not modify. This file is created automatically.
{$OPTIMIZATION OFF}
{$RANGECHECKS OFF}
{$WRITEABLECONST ON}
// The unit keeps its own switches whatever the program is compiled with:
// long strings, no checks and no typed addresses (the result writer hands
// the program's path on as a PChar; a check would stop a probe).
{$LONGSTRINGS ON}
{$OVERFLOWCHECKS OFF}
{$IOCHECKS OFF}
{$ASSERTIONS OFF}
{$S-}
{$OBJECTCHECKS OFF}
{$TYPEDADDRESS OFF}
unit _Instr_;

interface

const
  ProfileFile = '__p_.qv';
  max_hit = %d;

procedure __i_(adr : longint); assembler;
procedure __e_(adr : longint); assembler;

implementation

// cthreads comes first where the unit is the program's first: a unit
// initialized before it would have set up its locks without a thread manager,
// which cthreads then refuses. Elsewhere the writer leaves it out and the
// program keeps the threading it has. The unit's own timer thread is a bare
// pthread either way.
uses
  cthreads, SysUtils, BaseUnix, Unix, Linux, Syscall;

{$linklib c}
{$linklib pthread}

const
  stacksize = 10000;
  // The highest array index; an empty project (max_hit -1) still gets one slot.
  top_hit = (max_hit + abs(max_hit)) div 2;
  TIME_PERIODIC = 1;
  PR_SET_TIMERSLACK = 29;
  syscall_nr_membarrier = 324;
  MEMBARRIER_CMD_PRIVATE_EXPEDITED = 8;
  MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED = 16;

type
  // Touched only by its own thread until the result file is written; the
  // writer reads it only while `busy` is clear.
  PThreadBlock = ^TThreadBlock;
  TThreadBlock = record
    stcktop : longint;
    // Set by the owning thread for the length of each probe.
    busy : longint;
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
  end;

  TThreadArray = array [0..0] of PThreadBlock;
  PThreadArray = ^TThreadArray;

  TTimeCallback = procedure(uTimerID, uMsg : DWord; dwUser, dw1, dw2 : PtrUInt); stdcall;

var
  // Mapped from the system like the blocks: a probe never takes memory from
  // the program's heap, whose figures the program may read.
  ThreadList : PThreadArray;
  ThreadCapacity : integer;
  ThreadCount : integer;
  // Guards `ThreadList`, `ThreadCount` and `Finished`; the probes themselves
  // take it only when a thread meets its first probe.
  signal : longint;
  HiResClock : longint;
  // Set under the lock when the result file is about to be written: from then
  // on the probes touch nothing but their block's `busy`.
  Finished : boolean;
  // The key under which every thread finds its block: pthread_getspecific
  // costs a fraction of a Free Pascal threadvar access. It is created by
  // the first probe or by the initialization, whichever comes first; until
  // `KeyReady` is set no probe reads a key (a number not yet created may be
  // another component's key, whose data the probe would then overwrite).
  BlockKey : cuint;
  KeyReady : boolean;
  // Whether the kernel has been asked to let `FlushOtherThreads` use membarrier.
  BarrierReady : boolean;
  TimerID : DWord;
  TimerThread : PtrUInt;
  TimerStop : longint;
  TimerProc : TTimeCallback;
  TimerSlack : DWord;

function pthread_create(thread : PPtrUInt; attr : pointer; start : pointer; arg : pointer) : cint; cdecl; external 'pthread';
function pthread_join(thread : PtrUInt; result : ppointer) : cint; cdecl; external 'pthread';
function pthread_key_create(key : pcuint; destructor_ : pointer) : cint; cdecl; external 'pthread';
function pthread_getspecific(key : cuint) : pointer; cdecl; external 'pthread';
function pthread_setspecific(key : cuint; value : pointer) : cint; cdecl; external 'pthread';

function MonotonicMs : int64;
var
  ts : TTimeSpec;
begin
  clock_gettime(CLOCK_MONOTONIC, @ts);
  MonotonicMs := int64(ts.tv_sec) * 1000 + ts.tv_nsec div 1000000;
end;

// Calls the callback once per elapsed millisecond of the monotonic clock; a
// late wake-up is caught up at once, so the ticks never fall behind real time.
function TimerLoop(parameter : pointer) : pointer; cdecl;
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
  TimerLoop := nil;
end;

function timeSetEvent(uDelay, uResolution : DWord; lpTimeProc : TTimeCallback;
  dwUser : PtrUInt; fuEvent : DWord) : DWord;
begin
  TimerProc := lpTimeProc;
  TimerSlack := uResolution;
  TimerStop := 0;
  if pthread_create(@TimerThread, nil, @TimerLoop, nil) <> 0 then
    timeSetEvent := 0
  else
    timeSetEvent := 1;
end;

procedure timeKillEvent(uTimerID : DWord);
begin
  if uTimerID = 0 then
    exit;
  InterlockedExchange(TimerStop, 1);
  pthread_join(TimerThread, nil);
end;

procedure YieldSlice;
begin
  do_syscall(syscall_nr_sched_yield);
end;

// Takes the lock word by an atomic exchange; while another thread holds it
// the time slice is given up (the stack kept aligned for that call).
procedure lock_it; assembler; nostackframe;
asm
.Lretry:
  movl $1, %eax
  xchgl %eax, signal(%rip)
  testl %eax, %eax
  jz .Ltaken
  subq $8, %rsp
  call YieldSlice
  addq $8, %rsp
  jmp .Lretry
.Ltaken:
end;

// Releases the lock word with a plain store: on x86-64 a store is never
// reordered before the loads and stores of the locked section, and the
// assembler block keeps the compiler from moving them past it either.
procedure unlock_it; assembler; nostackframe;
asm
  movl $0, signal(%rip)
end;

// Makes room for more thread blocks in the list (under the lock); false
// when no memory is left.
function GrowThreadList : boolean;
var
  capacity : integer;
  bigger : PThreadArray;
begin
  capacity := 2 * ThreadCapacity + 64;
  bigger := fpmmap(nil, capacity * SizeOf(PThreadBlock), PROT_READ or PROT_WRITE,
    MAP_PRIVATE or MAP_ANONYMOUS, -1, 0);
  GrowThreadList := bigger <> MAP_FAILED;
  if bigger = MAP_FAILED then
    exit;
  if ThreadCount > 0 then
  begin
    Move(ThreadList^, bigger^, ThreadCount * SizeOf(PThreadBlock));
    fpmunmap(ThreadList, ThreadCapacity * SizeOf(PThreadBlock));
  end;
  ThreadList := bigger;
  ThreadCapacity := capacity;
end;

// Creates the thread key unless it exists (under the lock); false when the
// system has no key left.
function BlockKeyReady : boolean;
begin
  if not KeyReady then
    KeyReady := pthread_key_create(@BlockKey, nil) = 0;
  BlockKeyReady := KeyReady;
end;

// Gives the calling thread its block on its first probe; nil once the result
// file is being written, or when no memory or thread key is left. The blocks
// are mapped straight from the system and never released: a thread still
// running at program end may set its `busy` after the file is written.
function NewThreadBlock(adr : longint) : PThreadBlock;
var
  block : PThreadBlock;
begin
  block := nil;
  lock_it;
  if not Finished and BlockKeyReady then
  begin
    block := fpmmap(nil, SizeOf(TThreadBlock), PROT_READ or PROT_WRITE,
      MAP_PRIVATE or MAP_ANONYMOUS, -1, 0);
    if block = MAP_FAILED then
      block := nil
    else
    begin
      block^.ThreadID := DWord(do_syscall(syscall_nr_gettid));
      block^.tmStart := HiResClock;
      block^.tmEnd := HiResClock;
      block^.brStart := adr;
      if (ThreadCount < ThreadCapacity) or GrowThreadList then
      begin
        ThreadList^[ThreadCount] := block;
        Inc(ThreadCount);
        pthread_setspecific(BlockKey, block);
      end
      else
      begin
        fpmunmap(block, SizeOf(TThreadBlock));
        block := nil;
      end;
    end;
  end;
  unlock_it;
  NewThreadBlock := block;
end;

// Starts a probe of branch `adr` (%edi): answers the calling thread's block
// with its `busy` set, in %rax, or nil when the probe is to count nothing. A
// thread's first probe creates its block with `brStart` = `first` (%esi); so
// does the program's first probe, which also creates the key.
// Keeps %edi. Sets `busy` before reading `Finished`; plain stores suffice
// because the writer of the result file forces a memory barrier on every
// thread before it waits for `busy` to clear (see `QuiesceThreads`).
function OpenProbe(adr, first : longint) : PThreadBlock; assembler; nostackframe;
asm
  leal -1(%rdi), %eax
  cmpl $top_hit, %eax
  jae .Lnone
  cmpb $0, KeyReady(%rip)
  je .Lfirst
  pushq %rdi
  pushq %rsi
  movl BlockKey(%rip), %edi
  call pthread_getspecific
  popq %rsi
  popq %rdi
  testq %rax, %rax
  jz .Lfirst
.Lopen:
  movl $1, TThreadBlock.busy(%rax)
  cmpb $0, Finished(%rip)
  jne .Lfinished
  ret
.Lfirst:
  pushq %rdi
  subq $8, %rsp
  movl %esi, %edi
  call NewThreadBlock
  addq $8, %rsp
  popq %rdi
  testq %rax, %rax
  jnz .Lopen
  ret
.Lfinished:
  movl $0, TThreadBlock.busy(%rax)
.Lnone:
  xorl %eax, %eax
end;

// Pops the open branches of `block` (%rdi) down to `adr` (%esi); every branch
// popped on the way was left without its own exit and is closed by `closer`
// (%edx).
procedure close_branches(block : PThreadBlock; adr, closer : longint); assembler; nostackframe;
asm
  movl HiResClock(%rip), %r8d
  movl TThreadBlock.stcktop(%rdi), %ecx
.Lpop:
  testl %ecx, %ecx
  jle .Lclosed
  decl %ecx
  movslq TThreadBlock.stack(%rdi,%rcx,4), %rax
  movl %r8d, %r9d
  subl TThreadBlock.last(%rdi,%rax,4), %r9d
  addl %r9d, TThreadBlock.total(%rdi,%rax,4)
  cmpl %esi, %eax
  je .Lclosed
  incl TThreadBlock.xcpts(%rdi,%rax,4)
  movl %edx, TThreadBlock.xcpto(%rdi,%rax,4)
  jmp .Lpop
.Lclosed:
  movl %ecx, TThreadBlock.stcktop(%rdi)
end;

// The probes take no lock: a thread's block is touched by that thread alone
// until the result file is written.
procedure __i_(adr : longint); assembler; nostackframe;
asm
  movl %edi, %esi
  call OpenProbe
  testq %rax, %rax
  jz .Lignored
  movslq TThreadBlock.stcktop(%rax), %rcx
  movl %edi, TThreadBlock.stack(%rax,%rcx,4)
  // At the limit the entry overwrites the slot above the top.
  cmpl $stacksize, %ecx
  adcl $0, TThreadBlock.stcktop(%rax)
  movslq %edi, %rdi
  movl HiResClock(%rip), %ecx
  movl %ecx, TThreadBlock.last(%rax,%rdi,4)
  incl TThreadBlock.cnts(%rax,%rdi,4)
  movl $0, TThreadBlock.busy(%rax)
.Lignored:
end;

// Keeps %rax and %rdx: a function whose assembler block leaves its result
// there (the compiler then reads no result variable) returns it past its exit
// probe.
procedure __e_(adr : longint); assembler; nostackframe;
asm
  pushq %rax
  pushq %rdx
  xorl %esi, %esi
  call OpenProbe
  testq %rax, %rax
  jz .Lignored
  movl HiResClock(%rip), %ecx
  movl %ecx, TThreadBlock.tmEnd(%rax)
  movl %edi, %esi
  movl %edi, %edx
  movq %rax, %rdi
  call close_branches
  movl $0, TThreadBlock.busy(%rdi)
.Lignored:
  popq %rdx
  popq %rax
end;

procedure __c_(threadid : longint);
begin
  lock_it;
  if threadid < ThreadCount then
    close_branches(ThreadList^[threadid], 0, -1);
  unlock_it;
end;

// Makes the stores of every other thread so far visible to this one: the
// kernel has each running thread of the process pass a full memory barrier.
// Without membarrier the same follows from revoking access to a written page,
// which interrupts every processor that runs a thread of the process.
procedure FlushOtherThreads;
var
  page : pointer;
begin
  if BarrierReady and (do_syscall(syscall_nr_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0) = 0) then
    exit;
  page := fpmmap(nil, 4096, PROT_READ or PROT_WRITE, MAP_PRIVATE or MAP_ANONYMOUS, -1, 0);
  if page = MAP_FAILED then
    exit;
  plongint(page)^ := 1;
  fpmprotect(page, 4096, PROT_NONE);
  fpmunmap(page, 4096);
end;

// Stops the probes and waits until no thread is inside one, so that the
// blocks hold whole probes only. Once `Finished` is set, a probe that read it
// clear has its `busy` visible here after the flush.
procedure QuiesceThreads;
var
  t : longint;
begin
  lock_it;
  Finished := true;
  unlock_it;
  FlushOtherThreads;
  for t := 0 to ThreadCount - 1 do
    while InterlockedCompareExchange(ThreadList^[t]^.busy, 0, 0) <> 0 do
      YieldSlice;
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
  QuiesceThreads;
  exe := ParamStr(0);
  fd := ClaimResultFile(ExtractFilePath(exe));
  for t := 0 to ThreadCount - 1 do
    __c_(t);
  if fd >= 0 then
  begin
    put(fd, WK_THREADS); put(fd, ThreadCount);
    put(fd, WK_MAXHIT); put(fd, max_hit);
    put(fd, WK_EXE_ID); put(fd, Length(exe));
    fpWrite(fd, PChar(exe)^, Length(exe));
    put(fd, ProgramDate);
    for t := 0 to ThreadCount - 1 do
      with ThreadList^[t]^ do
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
end;

initialization
  lock_it;
  BlockKeyReady;
  unlock_it;
  if not KeyReady then
  begin
    writeln(ErrOutput, 'Unable to create a thread key.');
    Halt(99);
  end;
  BarrierReady := do_syscall(syscall_nr_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0) = 0;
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
