#pragma once
// The engine's own probes and post-mortem trace calls: the texts written into
// a unit under tia_instrument and tia_postmortem, the records of the
// branch-name file, the runtime unit's entry in the uses clause (the language
// data module's under tia_multilang), and the
// recognition of calls and entries written by an earlier run so that they can
// be removed (tia_deinstrument, tia_removepostmortem, and before new ones are
// written).
//
// Attached to every TPasPPrint by its constructor (TPasPPrint::Probes). Every
// call writes through the engine's writer at the current output position.
// Contract with the grammar:
// - SetRoutineName() at the start of every routine body and special block,
//   then AddTracedParameter() for each parameter of that routine only, then
//   the entry probe: the post-mortem argument list is built from what came
//   after the last SetRoutineName().
// - Probes are written only into the main file: an include file may be
//   shared by several units, and one text cannot hold branch numbers of each.
// - DropsUsesEntry() only answers (and notes RuntimeUnitInUses); the grammar
//   takes the entry out of its clause.

#include <string>
#include <string_view>

#include "engine/EngineHost.h"
#include "engine/EngineTypes.h"
#include "engine/Utilities.h"

// A call that an earlier run of `action`'s kind wrote and this run removes
// (`name` is the designator's first identifier, in any letter case). Asked
// about nearly every designator and statement: inline, as most actions
// insert no calls at all.
inline bool IsInsertedCall(TIA action, std::string_view name) {
    switch (action) {
        case tia_instrument:
        case tia_deinstrument:
            return SameText(name, "__i_") || SameText(name, "__e_");
        case tia_postmortem:
        case tia_removepostmortem:
            return SameText(name, "_wkpm_enter") || SameText(name, "_wkpm_leave");
        default:
            return false;
    }
}

class TInstrumentation : public IInstrumentation {
  public:
    void EmitInstrumentation(TPasPPrint& engine, char kind, int& branch, bool force) override;
    void InsertUsesClause(TPasPPrint& engine) override;
    void WriteFirstUsesEntry(TPasPPrint& engine) override;
    bool DropsUsesEntry(TPasPPrint& engine, const std::string& lowerName) override;
    bool RemovesCall(TPasPPrint& engine, std::string_view designator) override;
    void SetRoutineName(TPasPPrint& engine, const std::string& name) override;
    void AddTracedParameter(const std::string& name, const std::string& type) override;

  private:
    void EmitProbe(TPasPPrint& engine, char kind, int& branch);
    void EmitTraceCall(TPasPPrint& engine, char kind);
    static void WriteBranchRecord(TPasPPrint& engine);
    // The routine-name field of the current branch record, up to its NUL.
    static std::string RoutineName(const TPasPPrint& engine);

    // The argument list of the next _wkpm_enter call.
    std::string PostMortemArgs;
};
