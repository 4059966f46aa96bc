/*
 * Maps each stored option name to a field of TEngineOptions and moves values between a settings
 * store and those fields. Per name, kStoredValues holds one of four targets: a bool member
 * pointer, a number field with getter, setter and allowed range, a string member pointer, or the
 * marker for the function-comment order. Load and Save walk the table in the same order and
 * dispatch on the target through std::visit with an overload set of lambdas. Load changes a field
 * only when the store yields a value that passes its checks, so a missing or out-of-range value
 * keeps what the options held before.
 */
#include "engine/EngineOptions.h"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace {

using Options = TEngineOptions;

// A number or enumeration field, reached as the integer the store keeps.
struct NumberField {
    // Get widens the field to int64 so every number and enumeration member shares one signature;
    // Set narrows the value back with static_cast.
    std::int64_t (*Get)(const Options&);
    void (*Set)(Options&, std::int64_t);
    // A stored value outside Min..Max is ignored: the field keeps its value
    // (a clamped -3 would have been an indentation of 0, which nobody asked for).
    std::int64_t Min;
    std::int64_t Max;
};

// Builds the accessor pair from a pointer-to-member template argument. The lambdas capture
// nothing, so they convert to the plain function pointers NumberField holds, which lets the table
// stay constexpr. Value strips const and reference from the member's type, so the cast in Set
// targets the field's own type.
template <auto Member>
constexpr NumberField Ranged(std::int64_t min, std::int64_t max) {
    using Value = std::remove_cvref_t<decltype(std::declval<Options&>().*Member)>;
    return {
        [](const Options& options) { return static_cast<std::int64_t>(options.*Member); },
        [](Options& options, std::int64_t value) { options.*Member = static_cast<Value>(value); },
        min, max};
}

// An enumeration whose stored ordinal runs from 0 to `last`.
template <auto Member, auto last>
constexpr NumberField Enumeration() {
    return Ranged<Member>(0, last);
}

// The 31 values "fco0" to "fco30" of FunctionCommentOrder.
struct CommentOrderField {};

using Field = std::variant<bool Options::*, NumberField, std::string Options::*, CommentOrderField>;

struct StoredValue {
    const char* Name;
    // The alternative held here decides which visitor branch of Load and Save handles the entry.
    Field Target;
};

// Every stored option in the order in which Load and Save handle them; the
// name is the value's name in the store.
constexpr StoredValue kStoredValues[] = {
    {"ArrangeDecls", &Options::ArrangeDecls},
    {"Columns", Ranged<&Options::Columns>(20, 1000)},
    {"OverwritePAS", &Options::OverwritePAS},
    {"GenerateStringConstants", &Options::GenerateStringConstants},
    {"ScanConstStrings", &Options::ScanConstStrings},
    {"IFDef_in_Column1", &Options::IFDef_in_Column1},
    {"NLBeforeFirstProcModifier", &Options::NLBeforeFirstProcModifier},
    {"NLAfterEachSwitch", &Options::NLAfterEachSwitch},
    {"NLAfterEachUnit", &Options::NLAfterEachUnit},
    {"NLAfterEachCodeBlock", &Options::NLAfterEachCodeBlock},
    {"NLBetweenDeclarations", &Options::NLBetweenDeclarations},
    {"IndentEachSwitch", &Options::IndentEachSwitch},
    {"OneConditionPerLine", &Options::OneConditionPerLine},
    {"SpaceAroundAssignment", &Options::SpaceAroundAssignment},
    {"SpaceAroundComparison", &Options::SpaceAroundComparison},
    {"SpaceAroundOperator", &Options::SpaceAroundOperator},
    {"SpaceAfterComma", &Options::SpaceAfterComma},
    {"SpaceBeforeComma", &Options::SpaceBeforeComma},
    {"SpaceBeforeDeclare", &Options::SpaceBeforeDeclare},
    {"SpaceBeforeArgumentBracket", &Options::SpaceBeforeArgumentBracket},
    {"CaseForOperators", &Options::CaseForOperators},
    {"fco", CommentOrderField{}},
    {"ScanSkipEmpty", &Options::ScanSkipEmpty},
    {"PasWordStyle", Enumeration<&Options::Pascal_word_style, rw_upperfirst>()},
    {"IndentSize", Ranged<&Options::IndentSize>(0, 20)},
    {"EmptyStatements", &Options::EmptyStatements},
    {"RenameIds", &Options::RenameIds},
    {"InstrumentType", Ranged<&Options::InstrumentType>(0, 1)},
    {"Format_Style", Enumeration<&Options::Format_Style, fs_zelbo>()},
    {"BeginEnd_Style", Enumeration<&Options::BeginEnd_Style, be_add>()},
    {"Label_Unindent", &Options::Label_Unindent},
    {"Label_in_separate_line", &Options::Label_in_separate_line},
    {"Keep_EmptyLines", Ranged<&Options::Keep_EmptyLines>(0, 255)},
    {"Header", &Options::Header},
    {"FHeader", &Options::FHeader},
    {"FuncInfo", &Options::FuncInfo},
    {"Copyright", &Options::Copyright},
    {"CopyrightText", &Options::CopyrightText},
    {"CommentLeft", &Options::CommentLeft},
    {"CommentBeginEnd", &Options::CommentBeginEnd},
    {"IndentWith", &Options::IndentWith},
    {"IndentWrapped", &Options::IndentWrapped},
    {"ProcessNestedProcs", &Options::ProcessNestedProcs},
    {"IndentElsIf", &Options::IndentElsIf},
    {"RightAlignCases", &Options::RightAlignCases},
    {"LimitComments", Ranged<&Options::LimitComments>(0, 1000000)},
};

// Only the first eight positions get a default item; ResetFunctionCommentOrder fills the rest with
// fco_Nothing.
constexpr std::array<TFunctionCommentOptions, 8> kDefaultCommentOrderHead = {
    fco_Function_Name, fco_Function_Parameters, fco_Return_Value, fco_ComplexityPercentage,
    fco_NewLine,       fco_Purpose_Field,       fco_NewLine,      fco_History_Field};

// Item values from 0 up to fco_Nothing are accepted; the bounds check and the size of the taken
// array in LoadCommentOrder both rest on this count.
constexpr int kCommentOptionCount = fco_Nothing + 1;

// With prefix "fco" and position 3 this gives "fco3".
std::string CommentOrderName(const char* prefix, std::size_t position) {
    return prefix + std::to_string(position);
}

// Each item once, except the line break and the empty item, which may repeat;
// values that are unknown or already taken are skipped without using up a
// position, and the positions behind the last value read keep their items.
void LoadCommentOrder(const ISettingsStore& store, const char* prefix, Options& options) {
    bool taken[kCommentOptionCount] = {};
    std::size_t next = 0;
    for (std::size_t i = 0; i < options.FunctionCommentOrder.size(); ++i) {
        const std::optional<std::int64_t> value = store.ReadInteger(CommentOrderName(prefix, i));
        // The checks short-circuit left to right, so taken is indexed only after the value is
        // known to lie within 0..kCommentOptionCount-1.
        if (!value || *value < 0 || *value >= kCommentOptionCount || taken[*value]) continue;
        const auto item = static_cast<TFunctionCommentOptions>(*value);
        // next advances only on accepted values. For example, with fco0 = A, fco1 = A and fco2 =
        // B, where A and B are items other than the line break and the empty item, positions 0 and
        // 1 get A and B, and position 2 onward keep their earlier items.
        options.FunctionCommentOrder[next++] = item;
        if (item != fco_NewLine && item != fco_Nothing) taken[item] = true;
    }
}

// Writes every position of the array, the empty tail included, so a later load finds a value under
// each name.
void SaveCommentOrder(ISettingsStore& store, const char* prefix, const Options& options) {
    for (std::size_t i = 0; i < options.FunctionCommentOrder.size(); ++i)
        store.WriteInteger(CommentOrderName(prefix, i), options.FunctionCommentOrder[i]);
}

// For example, Columns stored as 10 is below its range 20..1000 and leaves Columns as it was,
// while 20 and 1000 are both taken.
void LoadNumber(const NumberField& field, std::int64_t value, Options& options) {
    if (value >= field.Min && value <= field.Max) field.Set(options, value);
}

// Overload-set idiom: one object whose operator() comes from each lambda, so std::visit calls the
// branch that matches the variant's alternative. The deduction guide below lets Overloaded{...} be
// written without template arguments.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

// Fills all positions with the empty item first and then copies the eight defaults to the front,
// so positions 8 onward are empty.
void TEngineOptions::ResetFunctionCommentOrder() {
    FunctionCommentOrder.fill(fco_Nothing);
    std::copy(kDefaultCommentOrderHead.begin(), kDefaultCommentOrderHead.end(),
              FunctionCommentOrder.begin());
}

// Bool and number reads are also passed the field's current value. A field changes only when the
// store returns an engaged result, and numbers must further pass LoadNumber's range check.
void TEngineOptions::Load(const ISettingsStore& store) {
    for (const StoredValue& stored : kStoredValues) {
        std::visit(Overloaded{
                       [&](bool Options::*flag) {
                           if (const auto value = store.ReadBool(stored.Name, this->*flag))
                               this->*flag = *value;
                       },
                       [&](const NumberField& number) {
                           if (const auto value = store.ReadNumber(stored.Name, number.Get(*this)))
                               LoadNumber(number, *value, *this);
                       },
                       [&](std::string Options::*text) {
                           // A string is moved in whole; no range or length check applies to it.
                           if (auto value = store.ReadString(stored.Name))
                               this->*text = std::move(*value);
                       },
                       [&](CommentOrderField) { LoadCommentOrder(store, stored.Name, *this); },
                   },
                   stored.Target);
    }
}

// Uses the same table order as Load. Bools go out as the integers 1 and 0, numbers and
// enumerations as their widened integer, and the comment order as one integer per position under
// the prefixed names.
void TEngineOptions::Save(ISettingsStore& store) const {
    for (const StoredValue& stored : kStoredValues) {
        std::visit(
            Overloaded{
                [&](bool Options::*flag) { store.WriteInteger(stored.Name, this->*flag ? 1 : 0); },
                [&](const NumberField& number) {
                    store.WriteInteger(stored.Name, number.Get(*this));
                },
                [&](std::string Options::*text) { store.WriteString(stored.Name, this->*text); },
                [&](CommentOrderField) { SaveCommentOrder(store, stored.Name, *this); },
            },
            stored.Target);
    }
}

// The text keeps CRLF line breaks and the $VERSION, $BUILD, $USER and $TODAY placeholders exactly
// as written; nothing in this function replaces them.
std::string TEngineOptions::DefaultCopyrightText() {
    return "Copyright (c) by the author of this unit. All rights reserved.\r\n"
           "quorvan software\r\n"
           "\r\n"
           "Version $VERSION, Build $BUILD\r\n"
           "Modified by $USER on $TODAY";
}
