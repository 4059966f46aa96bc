#include "engine/grammar/PascalGrammar.h"

#include "engine/PasPPrint.h"

TPascalGrammar::TPascalGrammar(TPasPPrint& engine) : Engine(engine) {}

void TPascalGrammar::Run() {
    // A project file's main block is only formatted while instrumenting; the
    // switch lasts for this parse only.
    struct TActionGuard {
        TPasPPrint& Engine;
        TIA Action;
        ~TActionGuard() { Engine.InstrumentAction = Action; }
    } guard{Engine, Engine.InstrumentAction};
    Units.ParseCompilationUnit();
}

void PascalGrammar(TPasPPrint& engine) {
    TPascalGrammar grammar(engine);
    grammar.Run();
}
