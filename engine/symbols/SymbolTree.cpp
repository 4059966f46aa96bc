/*
 * The engine's ISymbolTree keeps CurrentBlock as the innermost open scope: each grammar call moves
 * it down into a new child block or back up to the parent, and calls made with no current block do
 * nothing. Identifiers go into the current block and are also noted in ConstantNames. Name lookups
 * start at LookupScope and record in ReferencedFiles the used units whose declarations they reach.
 * Leaving a scope keeps its block in the tree; closing one may first report its identifiers and
 * then destroys it.
 */
#include "engine/symbols/SymbolTree.h"

#include <filesystem>

#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/symbols/SymbolFile.h"
#include "engine/symbols/SymbolReports.h"

namespace {

// The element of Anomalies for identifiers declared globally but used locally only.
constexpr std::size_t kUsedLocallyOnly = 4;
// The element for identifiers declared more than once.
constexpr std::size_t kMultipleDefinitions = 5;

// The grammar's scope kinds are the block kinds of the same number; a
// parameter list is a routine's scope.
TSymbolBlockKind BlockKind(TScopeKind kind) {
    if (kind == TScopeKind::Parameters) return TSymbolBlockKind::Proc;
    return static_cast<TSymbolBlockKind>(static_cast<int>(kind));
}

}  // namespace

bool TSymbolTree::Checking(std::size_t element) const {
    // Both must hold: the scope-check action and the given Anomalies bit.
    return Engine.InstrumentAction == tia_checkscope && Engine.Anomalies.test(element);
}

TSymbolBlock* TSymbolTree::LookupScope() const {
    // Inside a procedural type's parameter list, names resolve from the scope around it, not from
    // the parameters.
    if (CurrentBlock && CurrentBlock == ParameterBlock && CurrentBlock->Parent)
        return CurrentBlock->Parent;
    return CurrentBlock;
}

void TSymbolTree::ParseStarted() {
    CurrentBlock = nullptr;
    ParameterBlock = nullptr;
    // The previous tree is destroyed here, so the pointers into it are nulled as well.
    RootBlock.reset();
    ReferencedFiles.Clear();
    ConstantNames.Clear();
}

void TSymbolTree::OpenUnit(const std::string& name, const std::string& file) {
    RootBlock = TSymbolBlock::CreateRoot(TSymbolBlockKind::Unit, file, name);
    CurrentBlock = RootBlock.get();
}

void TSymbolTree::AddIdentifier(const std::string& name, const std::string& typeText, int line) {
    if (!CurrentBlock) return;
    CurrentBlock->AddIdentifier(name, typeText, line);
    // Noting every name lets ConstantValue's MayHold filter skip lookups for names never seen.
    ConstantNames.Note(name, typeText);
}

void TSymbolTree::AddToEnclosingScope(const std::string& name, const std::string& typeText,
                                      int line) {
    // The root has no enclosing scope, so a call at unit level adds nothing.
    if (!CurrentBlock || !CurrentBlock->Parent) return;
    CurrentBlock->Parent->AddIdentifier(name, typeText, line);
    ConstantNames.Note(name, typeText);
}

void TSymbolTree::OpenScope(TScopeKind kind, const std::string& name) {
    if (!CurrentBlock) return;
    CurrentBlock = &CurrentBlock->AddChild(BlockKind(kind), {}, name);
    // Only the latest parameter list is tracked; a nested one replaces it.
    if (kind == TScopeKind::Parameters) ParameterBlock = CurrentBlock;
}

void TSymbolTree::LeaveScope() {
    if (!CurrentBlock || !CurrentBlock->Parent) return;
    if (CurrentBlock == ParameterBlock) ParameterBlock = nullptr;
    CurrentBlock = CurrentBlock->Parent;
}

void TSymbolTree::CloseScope(bool reportUnused) {
    if (!CurrentBlock) return;
    if (CurrentBlock == ParameterBlock) ParameterBlock = nullptr;
    // Only the Anomalies bit is tested here, not the action that Checking also requires.
    if (reportUnused && Engine.Anomalies.test(kUsedLocallyOnly))
        ReportScopeIdentifiers(*CurrentBlock, Engine.ScopeResults);
    TSymbolBlock* parent = CurrentBlock->Parent;
    if (parent)
        parent->RemoveChild(*CurrentBlock);
    else
        RootBlock.reset();
    CurrentBlock = parent;
}

bool TSymbolTree::BindMethodScope(const std::string& routineName) {
    const std::size_t dot = routineName.find('.');
    // "TFoo.Bar" gives className "TFoo"; a name without a dot, or a routine at unit level, binds
    // nothing.
    if (!CurrentBlock || !CurrentBlock->Parent || dot == std::string::npos) return false;
    const std::string className = routineName.substr(0, dot);
    const TSymbolBlock* type = FindTypeBlock(*CurrentBlock, className, ReferencedFiles);
    if (!type) return false;
    // The linked class block sits between the routine and its parent, so the class's members
    // resolve inside the body; OwnerTypeOf later reads "TFoo" after the ':'.
    CurrentBlock->InsertParent(TSymbolBlockKind::Class, "class var:" + className).LinkTo(*type);
    return true;
}

std::string TSymbolTree::OpenMemberScope(const std::string& identifier) {
    if (!CurrentBlock) return {};
    const TIdentifier* found = LookupIdentifier(*LookupScope(), identifier, ReferencedFiles);
    if (!found) return {};
    const TSymbolBlock* type = FindTypeBlock(*LookupScope(), found->TypeName, ReferencedFiles);
    if (!type) return {};
    const std::string typeName = found->TypeName.String();
    // The with block is named name:type, e.g. "Form1:TForm1", and stays current until the grammar
    // closes it.
    CurrentBlock =
        &CurrentBlock->AddChild(TSymbolBlockKind::With, {}, found->Name.String() + ":" + typeName);
    CurrentBlock->LinkTo(*type);
    return typeName;
}

bool TSymbolTree::ConstantValue(const std::string& identifier, std::string& value) {
    if (!CurrentBlock) return false;
    const TLookupName name(identifier);
    if (!ConstantNames.MayHold(name)) return false;
    const TIdentifier* found = FindVisibleIdentifier(*LookupScope(), name).Identifier;
    // A constant's type text is "=" followed by its value: "=10" yields "10". On false, value is
    // left untouched.
    if (!found || !found->TypeName.View().starts_with("=")) return false;
    value = found->TypeName.View().substr(1);
    return true;
}

std::string TSymbolTree::OwnerTypeOf(const std::string& identifier) {
    if (!CurrentBlock) return {};
    const TSymbolBlock* holder = FindVisibleIdentifier(*LookupScope(), identifier).Holder;
    if (!holder ||
        (holder->Kind != TSymbolBlockKind::Class && holder->Kind != TSymbolBlockKind::With))
        return {};
    const std::string_view name = holder->Name;
    // "class var:TFoo" yields "TFoo"; a name without ':' gives npos + 1, which wraps to 0, so the
    // whole name is returned.
    return std::string(name.substr(name.find(':') + 1));
}

void TSymbolTree::MarkUsed(const std::string& identifier) {
    // The result is discarded; the call is made only for what the lookup records in
    // ReferencedFiles.
    if (CurrentBlock) LookupIdentifier(*LookupScope(), identifier, ReferencedFiles);
}

void TSymbolTree::AddAncestor(const std::string& ancestor) {
    if (!CurrentBlock) return;
    CurrentBlock->AddAncestor(ancestor);
    // An ancestor declared in a used unit references that unit.
    FindTypeBlock(*CurrentBlock, ancestor, ReferencedFiles);
}

// The symbol file's lines are those of the text it was written with: the
// unit's file beside it (the formatted copy, or the source formatted in place).
void TSymbolTree::ReadUsedUnit(const std::string& unitFile, const std::string& symbolFile) {
    if (!CurrentBlock) return;
    namespace fs = std::filesystem;
    // Symbol file "/out/Foo.sym" with unit "/src/Foo.pas" gives "/out/Foo.pas".
    const fs::path described = fs::path(symbolFile).parent_path() / fs::path(unitFile).filename();
    TSymbolBlock& unit =
        CurrentBlock->AddChild(TSymbolBlockKind::Unknown, fs::absolute(described).string(), {});
    ::ReadSymbolFile(unit, symbolFile);
    ConstantNames.NoteAll(unit);
}

std::optional<TSymbolFileBytes> TSymbolTree::EncodeSymbolFile() {
    if (!RootBlock) return std::nullopt;
    TSymbolFileBytes file;
    file.Whole = EncodeSymbolTree(*RootBlock, file.Bytes);
    return file;
}

void TSymbolTree::ReportUnreferencedUnits(const std::vector<std::pair<std::string, int>>& units,
                                          TLineList& results) {
    if (!RootBlock) return;
    // Without a project host, each entry stands as its own file name.
    IProjectHost* host = Engine.ProjectHost;
    ::ReportUnreferencedUnits(
        *RootBlock, units, ReferencedFiles,
        [host](const std::string& entry) { return host ? host->ResolveUnitFile(entry) : entry; },
        results);
}

void TSymbolTree::CheckMultipleDefinitions(const std::string& name, int line, TLineList& results) {
    // Visibility is judged from the current block, not from LookupScope.
    if (CurrentBlock && Checking(kMultipleDefinitions))
        ReportMultipleDefinitions(*CurrentBlock, name, line,
                                  DisplayFileName(Engine.OutputFileNow()), results);
}
