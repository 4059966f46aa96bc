/*
 * Holds the 48-node table and turns it into check states and back. Check nodes map to options
 * through member pointers. The three radio groups map to enum options by position, which CheckedIn
 * and CheckOnly share. ClickOptionNode applies the same group table to clicks. Node indices are
 * fixed, so adding a node shifts every later index, along with the group headers and the preset's
 * list.
 */
#include "shell/core/OptionTree.h"

#include <algorithm>

namespace {

using K = TOptionNodeKind;
using O = TEngineOptions;

// Headers and radio nodes carry a null Flag, which the loops below use to skip them.
constexpr TOptionNode group{K::Group, nullptr};
constexpr TOptionNode radioGroup{K::RadioGroup, nullptr};
constexpr TOptionNode radio{K::Radio, nullptr};

constexpr TOptionNode check(bool O::*flag) {
    return {K::Check, flag};
}

// The nodes in index order (the index in each comment): callers name nodes by index.
constexpr std::array<TOptionNode, kOptionNodeCount> kNodes{{
    radioGroup,                             // 0
    radio,                                  // 1
    radio,                                  // 2
    radio,                                  // 3
    radio,                                  // 4
    radio,                                  // 5
    radio,                                  // 6
    group,                                  // 7
    check(&O::ArrangeDecls),                // 8
    check(&O::RenameIds),                   // 9
    group,                                  // 10
    check(&O::OneConditionPerLine),         // 11
    check(&O::NLBeforeFirstProcModifier),   // 12
    check(&O::NLAfterEachCodeBlock),        // 13
    check(&O::NLAfterEachSwitch),           // 14
    check(&O::NLAfterEachUnit),             // 15
    check(&O::NLBetweenDeclarations),       // 16
    {K::Counter, nullptr},                  // 17
    group,                                  // 18
    check(&O::SpaceAfterComma),             // 19
    check(&O::SpaceAroundComparison),       // 20
    check(&O::SpaceAroundAssignment),       // 21
    check(&O::SpaceAroundOperator),         // 22
    check(&O::SpaceBeforeArgumentBracket),  // 23
    check(&O::SpaceBeforeComma),            // 24
    check(&O::SpaceBeforeDeclare),          // 25
    group,                                  // 26
    check(&O::CaseForOperators),            // 27
    check(&O::IFDef_in_Column1),            // 28
    check(&O::IndentEachSwitch),            // 29
    check(&O::IndentElsIf),                 // 30
    check(&O::IndentWith),                  // 31
    check(&O::IndentWrapped),               // 32
    check(&O::ProcessNestedProcs),          // 33
    check(&O::RightAlignCases),             // 34
    check(&O::EmptyStatements),             // 35
    group,                                  // 36
    check(&O::Label_in_separate_line),      // 37
    check(&O::Label_Unindent),              // 38
    radioGroup,                             // 39
    radio,                                  // 40
    radio,                                  // 41
    radio,                                  // 42
    radio,                                  // 43
    radioGroup,                             // 44
    radio,                                  // 45
    radio,                                  // 46
    radio,                                  // 47
}};

// Header is the index of the group's node, and the Count radio nodes follow it directly.
struct TRadioGroup {
    int Header;
    int Count;
};
constexpr TRadioGroup kStyleGroup{0, 6};
constexpr TRadioGroup kCaseGroup{39, 4};
constexpr TRadioGroup kBeginEndGroup{44, 3};
constexpr TRadioGroup kRadioGroups[] = {kStyleGroup, kCaseGroup, kBeginEndGroup};

// The value of the group: the position of its first checked node, else `fallback`.
int CheckedIn(const TOptionStates& states, TRadioGroup group, int fallback) {
    // For style states with only node 3 checked, i = 2 is the first hit, so the value is 2. A
    // group with nothing checked gives `fallback`.
    for (int i = 0; i < group.Count; ++i)
        if (states[group.Header + 1 + i]) return i;
    return fallback;
}

// A position outside 0..Count-1 leaves the whole group unchecked, and ApplyStates then falls back
// to the group's default.
void CheckOnly(TOptionStates& states, TRadioGroup group, int position) {
    for (int i = 0; i < group.Count; ++i)
        states[group.Header + 1 + i] = i == position;
}

}  // namespace

// The table is a namespace-level constant, so the reference stays valid for the whole run.
const std::array<TOptionNode, kOptionNodeCount>& OptionNodes() {
    return kNodes;
}

int RadioGroupOf(int index) {
    for (const TRadioGroup& group : kRadioGroups)
        if (index > group.Header && index <= group.Header + group.Count) return group.Header;
    return -1;
}

TOptionStates StatesFromOptions(const TEngineOptions& options) {
    // Group headers and the counter node stay false, since neither a Flag nor a radio position
    // sets them.
    TOptionStates states{};
    for (int i = 0; i < kOptionNodeCount; ++i)
        if (kNodes[i].Flag) states[i] = options.*kNodes[i].Flag;
    // Enum values are used directly as positions within each group.
    CheckOnly(states, kStyleGroup, options.Format_Style);
    CheckOnly(states, kCaseGroup, options.Pascal_word_style);
    CheckOnly(states, kBeginEndGroup, options.BeginEnd_Style);
    return states;
}

void ApplyStates(const TOptionStates& states, TEngineOptions& options) {
    for (int i = 0; i < kOptionNodeCount; ++i)
        if (kNodes[i].Flag) options.*kNodes[i].Flag = states[i];
    options.Format_Style = static_cast<TFormatStyle>(CheckedIn(states, kStyleGroup, fs_pascal));
    options.Pascal_word_style =
        static_cast<TReservedWordStyle>(CheckedIn(states, kCaseGroup, rw_upperfirst));
    options.BeginEnd_Style =
        static_cast<TBeginEnd_Style>(CheckedIn(states, kBeginEndGroup, be_no_change));
}

void ClickOptionNode(TOptionStates& states, int index) {
    if (index < 0 || index >= kOptionNodeCount) return;
    const int header = RadioGroupOf(index);
    if (header >= 0) {
        for (const TRadioGroup& group : kRadioGroups)
            if (group.Header == header) CheckOnly(states, group, index - header - 1);
    } else if (kNodes[index].Kind == K::Check) {
        states[index] = !states[index];
    }
}

TOptionStates InpriseStyleStates() {
    TOptionStates states{};
    // One radio node per group is listed (2, 41, 45), so each group has exactly one checked node.
    // Every check node not listed is unchecked.
    for (const int index : {2, 9, 14, 19, 21, 28, 29, 30, 31, 37, 38, 41, 45})
        states[index] = true;
    return states;
}

std::string WithEmptyLineCount(const std::string& text, int count) {
    // An empty text becomes " " so that back() has a character to replace.
    std::string result = text.empty() ? std::string(" ") : text;
    result.back() = static_cast<char>('0' + std::clamp(count, 0, kMaxEmptyLines));
    return result;
}
