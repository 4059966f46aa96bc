#pragma once
// The Object Pascal grammar of the engine: a recursive-descent parser that
// formats as it reads, made of five stages that share one per-parse state.
// TPasPPrint attaches PascalGrammar as its grammar; one TPascalGrammar lives
// for one parse.

#include "engine/grammar/DeclarationGrammar.h"
#include "engine/grammar/ExpressionGrammar.h"
#include "engine/grammar/GrammarState.h"
#include "engine/grammar/RoutineGrammar.h"
#include "engine/grammar/StatementGrammar.h"
#include "engine/grammar/UnitGrammar.h"

class TPasPPrint;

class TPascalGrammar {
  public:
    explicit TPascalGrammar(TPasPPrint& engine);
    // Parses the whole file; the engine's action is the same afterwards.
    void Run();

    TPasPPrint& Engine;
    TGrammarState State;
    TExpressionGrammar Expressions{*this};
    TStatementGrammar Statements{*this};
    TDeclarationGrammar Declarations{*this};
    TRoutineGrammar Routines{*this};
    TUnitGrammar Units{*this};
};

// The grammar function for TPasPPrint::Grammar.
void PascalGrammar(TPasPPrint& engine);
