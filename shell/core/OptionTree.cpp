#include "OptionTree.h"

#include <algorithm>

namespace {

using K = TOptionNodeKind;
using O = TEngineOptions;

constexpr TOptionNode group{K::Group, nullptr};
constexpr TOptionNode radioGroup{K::RadioGroup, nullptr};
constexpr TOptionNode radio{K::Radio, nullptr};

constexpr TOptionNode check(bool O::*flag) {
    return {K::Check, flag};
}

constexpr std::array<TOptionNode, kOptionNodeCount> kNodes{{
    radioGroup, radio, radio, radio, radio, radio, radio,                     // 0-6
    group, check(&O::ArrangeDecls), check(&O::RenameIds),                     // 7-9
    group, check(&O::OneConditionPerLine), check(&O::NLBeforeFirstProcModifier),
    check(&O::NLAfterEachCodeBlock), check(&O::NLAfterEachSwitch),            // 13-14
    check(&O::NLAfterEachUnit), check(&O::NLBetweenDeclarations),             // 15-16
    {K::Counter, nullptr},                                                    // 17
    group, check(&O::SpaceAfterComma), check(&O::SpaceAroundComparison),      // 18-20
    check(&O::SpaceAroundAssignment), check(&O::SpaceAroundOperator),         // 21-22
    check(&O::SpaceBeforeArgumentBracket), check(&O::SpaceBeforeComma),       // 23-24
    check(&O::SpaceBeforeDeclare),                                            // 25
    group, check(&O::CaseForOperators), check(&O::IFDef_in_Column1),          // 26-28
    check(&O::IndentEachSwitch), check(&O::IndentElsIf), check(&O::IndentWith),
    check(&O::IndentWrapped), check(&O::ProcessNestedProcs),                  // 32-33
    check(&O::RightAlignCases), check(&O::EmptyStatements),                   // 34-35
    group, check(&O::Label_in_separate_line), check(&O::Label_Unindent),      // 36-38
    radioGroup, radio, radio, radio, radio,                                   // 39-43
    radioGroup, radio, radio, radio,                                          // 44-47
}};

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
    for (int i = 0; i < group.Count; ++i)
        if (states[group.Header + 1 + i]) return i;
    return fallback;
}

void CheckOnly(TOptionStates& states, TRadioGroup group, int position) {
    for (int i = 0; i < group.Count; ++i) states[group.Header + 1 + i] = i == position;
}

}  // namespace

const std::array<TOptionNode, kOptionNodeCount>& OptionNodes() {
    return kNodes;
}

int RadioGroupOf(int index) {
    for (const TRadioGroup& group : kRadioGroups)
        if (index > group.Header && index <= group.Header + group.Count) return group.Header;
    return -1;
}

TOptionStates StatesFromOptions(const TEngineOptions& options) {
    TOptionStates states{};
    for (int i = 0; i < kOptionNodeCount; ++i)
        if (kNodes[i].Flag) states[i] = options.*kNodes[i].Flag;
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
    for (const int index : {2, 9, 14, 19, 21, 28, 29, 30, 31, 37, 38, 41, 45}) states[index] = true;
    return states;
}

std::string WithEmptyLineCount(const std::string& text, int count) {
    std::string result = text.empty() ? std::string(" ") : text;
    result.back() = static_cast<char>('0' + std::clamp(count, 0, kMaxEmptyLines));
    return result;
}
