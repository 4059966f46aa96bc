4program Kept;
var a: Boolean; x: Integer;
begin
  case x of
    1: begin x := 2; end;
    2: begin x := 3;; end
  else x := 4
  end;
  if a then begin x := 5; end else x := 6;;
  {$IFDEF NEVER}  
    x := 7;  
  {$ENDIF}
end.
