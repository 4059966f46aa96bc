/*
 * Turns the program's state into the report's status lines, "name<TAB>value", one entry each.
 * StatusDump writes fixed head lines first. Then comes either the engine block from EngineLines,
 * built from the options the caller points at, or one "not assigned" line. After that come the
 * user and the main window's switches. Last, the caller's call-graph and project lines are
 * appended unchanged. Enumerated values are printed by name through tables indexed by the value.
 */
#include "database/mail/StatusDump.h"

#include <array>

namespace {

std::string YesNo(bool value) {
    return value ? "Yes" : "No";
}

// Looks the value up by position. A negative value, or one at or past the table's end, is written
// as its number instead: 7 with a 6-entry table gives "7".
template <std::size_t N>
std::string NameOf(const std::array<const char*, N>& names, int value) {
    return value >= 0 && static_cast<std::size_t>(value) < N
               ? names[static_cast<std::size_t>(value)]
               : std::to_string(value);
}

// Position i of each table is the name printed for the value i, so a table's order has to match
// the order of the values it names.
constexpr std::array<const char*, 6> kFormatStyles{"fs_c",  "fs_pascal", "fs_modula2",
                                                   "fs_np", "fs_max",    "fs_zelbo"};
constexpr std::array<const char*, 3> kBeginEndStyles{"be_no_change", "be_remove", "be_add"};
constexpr std::array<const char*, 4> kWordStyles{"rw_none", "rw_lower", "rw_upper",
                                                 "rw_upperfirst"};
constexpr std::array<const char*, 12> kActions{
    "tia_nothing",   "tia_instrument", "tia_deinstrument",     "tia_scramble",
    "tia_structo",   "tia_postmortem", "tia_removepostmortem", "tia_package",
    "tia_multilang", "tia_checkscope", "tia_dbreport",         "tia_callgraph"};
constexpr std::array<const char*, 12> kCommentFields{
    "fco_Function_Name",        "fco_Function_Parameters",
    "fco_Return_Value",         "fco_Percentage_Comments",
    "fco_Purpose_Field",        "fco_Complexity_Line",
    "fco_History_Field",        "fco_NewLine",
    "fco_ComplexityPercentage", "fco_LOC",
    "fco_ComplexityLOC",        "fco_Nothing"};

// Appends the engine block. The caller must have checked that in.Engine is not null, because it is
// dereferenced at once. Each option becomes one line indented by three blanks, written through the
// lambda `line`.
void EngineLines(std::vector<std::string>& lines, const TStatusInputs& in) {
    const TEngineOptions& o = *in.Engine;
    const auto line = [&lines](const char* name, const std::string& value) {
        lines.push_back(std::string("   ") + name + "\t" + value);
    };
    lines.push_back("PasPPrint\tis assigned");
    line("Active File", "\"" + in.ActiveFile + "\"");
    line("ArrangeDecls", YesNo(o.ArrangeDecls));
    line("BeginEnd_Style", NameOf(kBeginEndStyles, o.BeginEnd_Style));
    line("Column", std::to_string(o.Columns));
    line("Copyright", YesNo(o.Copyright));
    line("CommentLeft", YesNo(o.CommentLeft));
    line("CommentBeginEnd", YesNo(o.CommentBeginEnd));
    line("CreateHeader", YesNo(o.Header));
    line("CreateFHeader", YesNo(o.FHeader));
    line("EmptyStatements", YesNo(o.EmptyStatements));
    line("Format_Style", NameOf(kFormatStyles, o.Format_Style));
    lines.push_back("   FunctionCommentOptions");
    // Lists comment slots from 0 up to the first fco_Nothing and stops there. Slots set after an
    // empty one are never printed: with slots 0 and 1 set, 2 empty and 3 set, only 0 and 1 appear.
    for (std::size_t slot = 0; slot < o.FunctionCommentOrder.size(); ++slot) {
        if (o.FunctionCommentOrder[slot] == fco_Nothing) break;
        lines.push_back("      " + std::to_string(slot) + "\t" +
                        NameOf(kCommentFields, o.FunctionCommentOrder[slot]));
    }
    line("GenerateStringConstants", YesNo(o.GenerateStringConstants));
    line("HeaderFuncInfo", YesNo(o.FuncInfo));
    line("IFDef_in_Column1", YesNo(o.IFDef_in_Column1));
    line("IndentEachSwitch", YesNo(o.IndentEachSwitch));
    line("IndentWith", YesNo(o.IndentWith));
    line("IndentElsIf", YesNo(o.IndentElsIf));
    line("IndentSize", std::to_string(o.IndentSize));
    // The instrument action comes from the inputs, not from the engine options.
    line("InstrumentAction", NameOf(kActions, in.InstrumentAction));
    line("Keep_EmptyLines", std::to_string(o.Keep_EmptyLines));
    line("Label_in_separate_line", YesNo(o.Label_in_separate_line));
    line("Label_Unindent", YesNo(o.Label_Unindent));
    line("LimitComments", std::to_string(o.LimitComments));
    line("NLAfterEachCodeBlock", YesNo(o.NLAfterEachCodeBlock));
    line("NLAfterEachSwitch", YesNo(o.NLAfterEachSwitch));
    line("NLBeforeFirstProcModifier", YesNo(o.NLBeforeFirstProcModifier));
    line("OneConditionPerLine", YesNo(o.OneConditionPerLine));
    line("OverwriteFile", YesNo(o.OverwritePAS));
    line("Pascal_word_style", NameOf(kWordStyles, o.Pascal_word_style));
    line("RenameIds", YesNo(o.RenameIds));
    line("RightAlignCases", YesNo(o.RightAlignCases));
    line("ScanConstStrings", YesNo(o.ScanConstStrings));
    line("ScanSkipEmpty", YesNo(o.ScanSkipEmpty));
    line("SpaceAroundAssignment", YesNo(o.SpaceAroundAssignment));
    line("SpaceAroundComparison", YesNo(o.SpaceAroundComparison));
    line("SpaceAroundOperator", YesNo(o.SpaceAroundOperator));
    line("SpaceAfterComma", YesNo(o.SpaceAfterComma));
    line("SpaceBeforeArgumentBracket", YesNo(o.SpaceBeforeArgumentBracket));
    line("SpaceBeforeComma", YesNo(o.SpaceBeforeComma));
    line("SpaceBeforeDeclare", YesNo(o.SpaceBeforeDeclare));
}

}  // namespace

std::vector<std::string> StatusDump(const TStatusInputs& in) {
    std::vector<std::string> lines{
        "Version\tVersion 2.99.20", "ParamStr\t" + in.CommandLine, "   CGI\t" + YesNo(in.CgiMode),
        "   Server\t" + YesNo(in.ServerMode), "Project\t" + in.ProjectFile};
    if (in.Engine)
        EngineLines(lines, in);
    else
        lines.push_back("PasPPrint\tnot assigned");
    // This entry itself begins with a newline, so anyone searching for it must include the "\n".
    lines.push_back("\nUser Name\t" + in.UserNameLong + " (" + in.LoginName + ")");
    lines.push_back("Main");
    lines.push_back("   ShowComp\t" + YesNo(in.ShowComp));
    lines.push_back("   zipDFMs\t" + YesNo(in.ZipDFM));
    lines.push_back("   take_projects\t" + YesNo(in.TakeProjects));
    lines.push_back("   ScanImpl\t" + YesNo(in.ScanImpl));
    lines.push_back("   ProfilerRes\t" + std::to_string(in.ProfilerRes));
    // The owners' lines go last and unchanged, call graph before project info, so the final
    // entries are the project's.
    lines.insert(lines.end(), in.CallGraphState.begin(), in.CallGraphState.end());
    lines.insert(lines.end(), in.ProjectInfo.begin(), in.ProjectInfo.end());
    return lines;
}
