/*
 * Checks how TEngineOptions starts, stores and restores its settings through a settings store: the
 * defaults, a save-then-load round trip, the names and order Save writes, and how Load treats
 * values of the wrong type or out of range. LoadedFrom fills an in-memory store with the given
 * name-value pairs and loads a default TEngineOptions from it, so anything the store lacks or Load
 * rejects shows up as the default. RecordingStore additionally records the order of writes, and
 * EveryOptionChanged supplies the values for the round trip.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/EngineOptions.h"
#include "engine/SettingsStore.h"

namespace {

using StoredValues = std::map<std::string, std::variant<std::int64_t, std::string>>;

TEngineOptions LoadedFrom(const StoredValues& values) {
    TMemorySettingsStore store;
    store.Values = values;
    TEngineOptions options;
    options.Load(store);
    return options;
}

// A store that keeps the names in the order they were written.
class RecordingStore : public TMemorySettingsStore {
  public:
    // The name is recorded before the write is delegated, so the list holds every write, including
    // a name written twice.
    void WriteInteger(const std::string& name, std::int64_t value) override {
        Order.push_back(name);
        TMemorySettingsStore::WriteInteger(name, value);
    }
    void WriteString(const std::string& name, const std::string& value) override {
        Order.push_back(name);
        TMemorySettingsStore::WriteString(name, value);
    }
    std::vector<std::string> Order;
};

// Every option set away from its default.
TEngineOptions EveryOptionChanged() {
    TEngineOptions o;
    o.ArrangeDecls = false;
    o.Columns = 132;
    o.OverwritePAS = true;
    o.GenerateStringConstants = true;
    o.ScanConstStrings = true;
    o.IFDef_in_Column1 = false;
    o.NLBeforeFirstProcModifier = false;
    o.NLAfterEachSwitch = false;
    o.NLAfterEachUnit = true;
    o.NLAfterEachCodeBlock = true;
    o.NLBetweenDeclarations = false;
    o.IndentEachSwitch = false;
    o.OneConditionPerLine = false;
    o.SpaceAroundAssignment = false;
    o.SpaceAroundComparison = true;
    o.SpaceAroundOperator = false;
    o.SpaceAfterComma = false;
    o.SpaceBeforeComma = true;
    o.SpaceBeforeDeclare = true;
    o.SpaceBeforeArgumentBracket = true;
    o.CaseForOperators = true;
    // Filling with line breaks and then setting the first and last slot gives an order that no
    // default or reset produces; slot 30 is the last one, since Save writes fco0 to fco30.
    o.FunctionCommentOrder.fill(fco_NewLine);
    o.FunctionCommentOrder[0] = fco_LOC;
    o.FunctionCommentOrder[30] = fco_ComplexityLOC;
    o.ScanSkipEmpty = true;
    o.Pascal_word_style = rw_lower;
    o.IndentSize = 2;
    o.EmptyStatements = false;
    o.RenameIds = false;
    o.InstrumentType = 1;
    o.Format_Style = fs_zelbo;
    o.BeginEnd_Style = be_add;
    o.Label_Unindent = false;
    o.Label_in_separate_line = false;
    o.Keep_EmptyLines = 3;
    o.Header = false;
    o.FHeader = false;
    o.FuncInfo = false;
    o.Copyright = false;
    o.CopyrightText = "(c) me";
    o.CommentLeft = false;
    o.CommentBeginEnd = true;
    o.IndentWith = true;
    o.IndentWrapped = true;
    o.ProcessNestedProcs = true;
    o.IndentElsIf = true;
    o.RightAlignCases = true;
    o.LimitComments = 500;
    return o;
}

TEST(EngineOptions, DefaultCommentOrderAndCopyrightText) {
    const TEngineOptions options;
    // By default only the first eight slots hold items; every later slot is fco_Nothing.
    const std::vector<TFunctionCommentOptions> head(options.FunctionCommentOrder.begin(),
                                                    options.FunctionCommentOrder.begin() + 8);
    EXPECT_EQ(head, (std::vector<TFunctionCommentOptions>{
                        fco_Function_Name, fco_Function_Parameters, fco_Return_Value,
                        fco_ComplexityPercentage, fco_NewLine, fco_Purpose_Field, fco_NewLine,
                        fco_History_Field}));
    for (std::size_t i = 8; i < options.FunctionCommentOrder.size(); ++i)
        EXPECT_EQ(options.FunctionCommentOrder[i], fco_Nothing) << i;
    // The default text is compared as stored, with its CR LF line breaks and its $ words written
    // out literally.
    EXPECT_EQ(options.CopyrightText,
              "Copyright (c) by the author of this unit. All rights reserved.\r\n"
              "quorvan software\r\n\r\nVersion $VERSION, Build $BUILD\r\n"
              "Modified by $USER on $TODAY");

    // ResetFunctionCommentOrder restores the default order even after every slot has been changed.
    TEngineOptions changed = EveryOptionChanged();
    changed.ResetFunctionCommentOrder();
    EXPECT_EQ(changed.FunctionCommentOrder, options.FunctionCommentOrder);
}

TEST(EngineOptions, AnEmptyStoreKeepsEveryValue) {
    // Load changes only the fields it finds a usable value for, so an empty store yields the
    // defaults.
    EXPECT_EQ(LoadedFrom({}), TEngineOptions());
}

TEST(EngineOptions, SaveThenLoadGivesTheSameOptions) {
    const TEngineOptions saved = EveryOptionChanged();
    TMemorySettingsStore store;
    saved.Save(store);
    TEngineOptions loaded;
    loaded.Load(store);
    EXPECT_EQ(loaded, saved);
}

TEST(EngineOptions, SaveWritesEveryValueInTheFixedOrder) {
    RecordingStore store;
    TEngineOptions().Save(store);
    // 45 named values plus the 31 comment-order slots. Values having as many entries as Order
    // shows that no name is written twice.
    ASSERT_EQ(store.Order.size(), 45u + 31u);
    EXPECT_EQ(store.Values.size(), store.Order.size());
    EXPECT_EQ(store.Order.front(), "ArrangeDecls");
    EXPECT_EQ(store.Order[20], "CaseForOperators");
    // Twenty-one names come before the slots (indices 0 to 20), so fco0 is at 21 and fco30 at 21 +
    // 30 = 51, followed by ScanSkipEmpty.
    EXPECT_EQ(store.Order[21], "fco0");
    EXPECT_EQ(store.Order[51], "fco30");
    EXPECT_EQ(store.Order[52], "ScanSkipEmpty");
    // Pascal_word_style is saved under the name PasWordStyle.
    EXPECT_EQ(store.Order[53], "PasWordStyle");
    EXPECT_EQ(store.Order.back(), "LimitComments");
    EXPECT_EQ(store.Values["ArrangeDecls"], StoredValues::mapped_type(std::int64_t{1}));
    EXPECT_EQ(store.Values["OverwritePAS"], StoredValues::mapped_type(std::int64_t{0}));
    EXPECT_EQ(store.Values["PasWordStyle"], StoredValues::mapped_type(std::int64_t{rw_upperfirst}));
    EXPECT_TRUE(std::holds_alternative<std::string>(store.Values["CopyrightText"]));
}

TEST(EngineOptions, CommentOrderTakesEachItemOnceExceptLineBreaksAndEmptyItems) {
    // Afterwards only slots 0 to 2 differ from the default: the item repeated in fco1 is not
    // placed twice, while line breaks may repeat.
    const TEngineOptions options =
        LoadedFrom({{"fco0", 3}, {"fco1", 3}, {"fco2", 7}, {"fco3", 7}, {"fco4", 12}});
    auto expected = TEngineOptions().FunctionCommentOrder;
    expected[0] = fco_Percentage_Comments;
    expected[1] = fco_NewLine;
    expected[2] = fco_NewLine;
    EXPECT_EQ(options.FunctionCommentOrder, expected);

    // With skipped slots, a negative value and repeated items, the expectation sets slots 0 and 1
    // to fco_Nothing, while slot 2 and every later slot keep their defaults.
    const TEngineOptions gaps =
        LoadedFrom({{"fco0", 11}, {"fco2", -1}, {"fco5", 11}, {"fco9", 2}, {"fco30", 2}});
    expected = TEngineOptions().FunctionCommentOrder;
    expected[0] = fco_Nothing;
    expected[1] = fco_Nothing;
    expected[2] = fco_Return_Value;
    EXPECT_EQ(gaps.FunctionCommentOrder, expected);
}

TEST(EngineOptions, UnusableValuesKeepTheDefault) {
    const TEngineOptions defaults;
    const TEngineOptions options = LoadedFrom({
        {"Columns", std::string("100")},
        {"CopyrightText", 5},
        {"Keep_EmptyLines", std::string("two")},
        {"ArrangeDecls", std::string("0")},
        {"PasWordStyle", 4},
        {"Format_Style", -1},
        {"BeginEnd_Style", 3},
        {"InstrumentType", 2},
    });
    EXPECT_EQ(options, defaults);
}

// A number outside its range is ignored: the default stays (an indentation of
// -3 is no indentation of 0). The bounds themselves are taken.
TEST(EngineOptions, NumbersOutOfRangeKeepTheDefaultAndFlagsReadNonZeroAsTrue) {
    using Read = int (*)(const TEngineOptions&);
    // One reader per numeric field lets all rows share a single loop; Keep_EmptyLines is converted
    // to int so it can be compared.
    const Read columns = [](const TEngineOptions& o) { return o.Columns; };
    const Read indentSize = [](const TEngineOptions& o) { return o.IndentSize; };
    const Read emptyLines = [](const TEngineOptions& o) { return int{o.Keep_EmptyLines}; };
    const Read limitComments = [](const TEngineOptions& o) { return o.LimitComments; };
    const TEngineOptions defaults;
    struct Case {
        const char* name;
        std::int64_t stored;
        Read read;
        int expected;
    };
    // The rows pin the accepted ranges: Columns 20 to 1000, IndentSize 0 to 20, Keep_EmptyLines up
    // to 255 and LimitComments up to 1000000. A value such as 5 or 5000 columns leaves the
    // default.
    const Case cases[] = {
        {"Columns", 5, columns, columns(defaults)},
        {"Columns", 5000, columns, columns(defaults)},
        {"Columns", 20, columns, 20},
        {"Columns", 1000, columns, 1000},
        {"IndentSize", -3, indentSize, indentSize(defaults)},
        {"IndentSize", 99, indentSize, indentSize(defaults)},
        {"IndentSize", 0, indentSize, 0},
        {"IndentSize", 20, indentSize, 20},
        {"Keep_EmptyLines", 300, emptyLines, emptyLines(defaults)},
        {"Keep_EmptyLines", -1, emptyLines, emptyLines(defaults)},
        {"Keep_EmptyLines", 255, emptyLines, 255},
        {"LimitComments", -1, limitComments, limitComments(defaults)},
        {"LimitComments", 2000000, limitComments, limitComments(defaults)},
        {"LimitComments", 1000000, limitComments, 1000000},
    };
    // Each row loads a store that holds only that one value.
    for (const Case& c : cases)
        EXPECT_EQ(c.read(LoadedFrom({{c.name, c.stored}})), c.expected)
            << c.name << " " << c.stored;
    // Any non-zero integer reads as true, so 5 sets OverwritePAS; 0 clears ArrangeDecls, whose
    // default is on, as its saved 1 above shows.
    EXPECT_TRUE(LoadedFrom({{"OverwritePAS", 5}}).OverwritePAS);
    EXPECT_FALSE(LoadedFrom({{"ArrangeDecls", 0}}).ArrangeDecls);
}

}  // namespace
