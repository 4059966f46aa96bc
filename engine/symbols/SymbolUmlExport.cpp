#include "engine/symbols/SymbolUmlExport.h"

#include <filesystem>
#include <set>
#include <string>

#include "engine/Utilities.h"
#include "engine/symbols/SymbolFile.h"

namespace {

// Types that are values, not parts the class holds.
constexpr std::string_view kPlainTypes =
    " integer string shortstring longstring ansistring widestring unicodestring byte real float"
    " char ansichar widechar word double single extended currency comp pointer pchar boolean"
    " cardinal longint longword shortint smallint int64 qword tdatetime variant ";

// Lower-case names of the routines a type declares: each opens a scope of
// its own below the type. A function's identifier carries its result type,
// so this is what tells a function from a field.
std::set<std::string> RoutineNames(const TSymbolBlock& block) {
    std::set<std::string> names;
    for (const auto& child : block.Children)
        if (child->Kind == TSymbolBlockKind::Proc) names.insert(LowerCase(child->Name));
    return names;
}

void ExportClass(const TSymbolBlock& block, IUmlChart& chart) {
    const std::string unitFile = block.UnitFileName();
    const TUmlClassId box = chart.FindOrCreateClass(block.Name.String(), unitFile);
    if (!block.Ancestors.empty())
        chart.AddAncestor(box, chart.FindOrCreateClass(block.Ancestors.String(), unitFile));
    const std::set<std::string> routines = RoutineNames(block);
    for (std::size_t index = 0; index < block.Identifiers.Count(); ++index) {
        const TIdentifier& identifier = block.Identifiers[index];
        if (identifier.TypeName == "procedure" || routines.count(LowerCase(identifier.Name))) {
            chart.AddMethod(box, identifier.Name.String());
            continue;
        }
        chart.AddField(box, identifier.Name.String() + ":" + identifier.TypeName.String());
        // A field of a procedural type written out in place holds no class.
        if (!IsWordIn(LowerCase(identifier.TypeName), kPlainTypes) &&
            !IsProceduralTypeText(identifier.TypeName))
            chart.AddHasRelation(box, identifier.TypeName.String());
    }
}

}  // namespace

void ExportToUML(const TSymbolBlock& block, IUmlChart& chart) {
    if (block.Kind == TSymbolBlockKind::Type &&
        (!block.Ancestors.empty() || block.Identifiers.Count() > 0))
        ExportClass(block, chart);
    for (const auto& child : block.Children)
        ExportToUML(*child, chart);
}

bool ExportSymbolFileToUML(const std::string& symbolFile, IUmlChart& chart) {
    const auto root = TSymbolBlock::CreateRoot(
        TSymbolBlockKind::Unknown,
        std::filesystem::path(symbolFile).replace_extension(".pas").string(), {});
    const bool whole = ReadSymbolFile(*root, symbolFile);
    ExportToUML(*root, chart);
    return whole;
}
