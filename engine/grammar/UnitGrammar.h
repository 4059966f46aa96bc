#pragma once
// The top of the grammar: the compilation unit (unit, program, library,
// package or a file without heading), the interface and implementation parts,
// the declaration sections, the main block or initialisation, and the end of
// the file. Opens and closes the unit's scope and writes its symbol file.

#include <string>

#include "engine/grammar/GrammarStage.h"

class TUnitGrammar : public TGrammarStage {
  public:
    using TGrammarStage::TGrammarStage;

    // The entry: parses the whole file.
    void ParseCompilationUnit();
    void ParseInterfaceSection();
    // `writeSymbols`: the symbol file is written after "end." (programs).
    void ParseProgramBlock(bool writeSymbols);
    // False when the item was a compiler directive or marker, which ends its
    // own line.
    bool ParseImplementationItem();
    // A section of declarations; its keyword is next.
    void ParseDeclarationSection();
    void ParsePackage();

  private:
    void ParseHeading(bool parameters);
    void ParseProgramParameters();
    // "requires" (names) or "contains" (units, recorded as used units).
    void ParsePackageClause(bool contains);
    // The special blocks "(Unit-Init)", "initialization", "finalization".
    void ParseSpecialBlock(const std::string& name);
    // "." after the final end, the text after it and the end-of-file mark.
    void ParseFileEnd();
    // Under tia_package with a collection: the text written since the current
    // section began goes to that section's collection, and `next` starts here.
    void SwitchPackageSection(TGrammarState::TPackageSection next);
    void WriteSymbolFile();
};
