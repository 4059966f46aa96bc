0unit Asm;

{$mode delphi}

interface

implementation

function Low15(Value: LongInt): LongInt; assembler;
asm
  {$IFDEF FPC}
  and eax, 7FFFH
  jbe @@Done
  call System.@LStrFromPCharLen
  {$ELSE}
  and eax, $7FFF
  {$ENDIF}
@@Done:
  mov dword ptr [ebx+eax*4+$12345678], 0FFFFFFFFh   // operands
end;

function Three: LongInt; assembler;
asm
  .byte 0x90
.Lx:
  movq 8(%rax), %rcx
  movq -8(%rbp), %rdx
  leaq (%rcx,%rax,8), %rax
  jnz .Lx
end;

procedure P;
begin
  asm
    mov eax, {$IFDEF NEVER}7FFFH{$ELSE}1{$ENDIF}
    shl eax, 2 { comment }
  end;
end;

end.
