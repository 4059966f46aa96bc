1program Regions;
var a, b: Boolean; x, i: Integer;
begin
  if a then x := 1 else
  {$IFDEF FPC}
  x := 2;
  {$ELSE}
  x := 3;
  {$ENDIF}
  if a then
  {$IFDEF WIN32}
  x := 4
  {$ELSE}
  x := 5
  {$ENDIF};
  if a then x := 6
  {$IFDEF X}
  else x := 7
  {$ENDIF};
  while a do
  {$IFDEF X}
  if b then
  {$ENDIF}
  x := 8;
  case i of
    1: {$IFDEF X} x := 9; {$ELSE} x := 10; {$ENDIF}
    2: {$IFDEF WIN32} x := 11 {$ELSE} x := 12 {$ENDIF};
  end;
  if a then x := 13 {$IFDEF WIN32} + 1 {$ENDIF};
end.
