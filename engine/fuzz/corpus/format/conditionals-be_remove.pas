2program Regions;
var a, b: Boolean; x: Integer;
begin
  if a then begin if b then x := 1 end
  {$IFDEF X}
  else x := 2
  {$ENDIF};
  if a then begin
  {$IFDEF WIN32}
    x := 3;
  {$ELSE}
    x := 4;
  {$ENDIF}
  end;
  while a do begin x := 5 end;
end.
