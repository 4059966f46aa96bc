0unit Shapes;

{$mode delphi}

interface

uses SysUtils;

const
  Weights: array [0..5] of Double = (0.386852807234541587, 66666.5e10, 1.5E-3,
    $FF, %1011, &17);
  Names = 'it''s'#13#10'a'#$1F;

type
  TShape = class
  private
    FArea: Double; // kept
  public
    function Area: Double; virtual;
  end;

function Scale(const S: TShape; F: Double): Double;

implementation

{$R-}{$Q-}
function TShape.Area: Double;
begin
  Result := FArea { the stored area };
end;

(* a comment of
   several lines *)
function Scale(const S: TShape; F: Double): Double;
var
  I: Integer;
begin
  Result := 0;
  for I := 0 to 5 do
    Result := Result + Weights[I] * F;;
  case I of
    1: Result := 1;
  else
    Result := 2;
  end;
  {$IFDEF NEVER} Result := -1; {$ENDIF}
end;

{ disabled:
  z := 3;
}
end.
