1program Loops;
var a, b: Boolean; x, i: Integer;
begin
  if a then x := 1 else x := 2;
  while a do with b do x := 1;
  for i := 1 to 3 do if b then x := i;
  repeat x := x + 1 until x > 3;
  try x := 0 finally x := 1 end;
end.
