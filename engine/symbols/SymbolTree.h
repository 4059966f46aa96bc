#pragma once
// The engine's own symbol tree: the ISymbolTree that the grammar talks to,
// over the scope tree of the unit being parsed.
//
// It owns the unit's root block and the set of files referenced during the
// parse; both are emptied when a parse starts. The grammar opens the unit
// first and then opens, leaves and closes scopes in nesting order; calls that
// come before the unit is opened, or after it was closed, do nothing.
// Declared types and routine headings stay in the tree when left (they reach
// the symbol file); routine bodies, bound class scopes and with scopes are
// destroyed when closed. The scope-check lines go to the lists the grammar
// hands in, as the engine's action and Anomalies ask for them. The engine
// must outlive the tree.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineHost.h"
#include "engine/symbols/SymbolBlock.h"
#include "engine/symbols/SymbolConstantFilter.h"
#include "engine/symbols/SymbolLookup.h"

class TPasPPrint;

class TSymbolTree : public ISymbolTree {
  public:
    explicit TSymbolTree(TPasPPrint& engine) : Engine(engine) {}

    void ParseStarted() override;
    void ParseEnded() override { ParseStarted(); }
    void OpenUnit(const std::string& name, const std::string& file) override;
    void AddIdentifier(const std::string& name, const std::string& typeText, int line) override;
    void AddToEnclosingScope(const std::string& name, const std::string& typeText,
                             int line) override;
    void OpenScope(TScopeKind kind, const std::string& name) override;
    void LeaveScope() override;
    void CloseScope(bool reportUnused) override;
    bool BindMethodScope(const std::string& routineName) override;
    std::string OpenMemberScope(const std::string& identifier) override;
    bool ConstantValue(const std::string& identifier, std::string& value) override;
    std::string OwnerTypeOf(const std::string& identifier) override;
    void MarkUsed(const std::string& identifier) override;
    void AddAncestor(const std::string& ancestor) override;
    void ReadUsedUnit(const std::string& unitFile, const std::string& symbolFile) override;
    std::optional<TSymbolFileBytes> EncodeSymbolFile() override;
    void ReportUnreferencedUnits(const std::vector<std::pair<std::string, int>>& units,
                                 TLineList& results) override;
    void CheckMultipleDefinitions(const std::string& name, int line, TLineList& results) override;

    // The unit's root block and the innermost open scope; null outside a unit.
    const TSymbolBlock* Root() const { return RootBlock.get(); }
    const TSymbolBlock* Current() const { return CurrentBlock; }
    // File names of the units whose declarations this parse referenced.
    TReferencedFiles ReferencedFiles;

  private:
    // Under the scope check with element `element` of the engine's Anomalies on.
    bool Checking(std::size_t element) const;
    // Where names met in the code are resolved: the current scope, or the
    // scope around an open parameter list of a procedural type.
    TSymbolBlock* LookupScope() const;

    TPasPPrint& Engine;
    // Every identifier added to the tree is noted here.
    TSymbolConstantFilter ConstantNames;
    std::unique_ptr<TSymbolBlock> RootBlock;
    TSymbolBlock* CurrentBlock = nullptr;
    // The open parameter list of a procedural type, if any.
    const TSymbolBlock* ParameterBlock = nullptr;
};
