2program Blocks;
var a: Boolean; x: Integer;
begin
  while a do begin x := 1; end;
  if a then begin x := 2 end else begin x := 3; end;
  if a then begin if x > 0 then x := 4 end else x := 5;
  with a do begin end;
end.
