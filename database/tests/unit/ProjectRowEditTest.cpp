// Single-column edits of a project row: how the text of a control becomes the
// column's value, and that a post is on disk at once or refused whole.

#include <gtest/gtest.h>

#include <filesystem>

#include "database/DataError.h"
#include "database/ProjectRowEdit.h"
#include "database/tests/support/DataTestSupport.h"

namespace {

struct TValueCase {
    const char* column;
    const char* text;
    TFieldValue expected;
};

// Integer columns trim surrounding blanks (" 4 " gives 4) and accept negatives, while text columns
// keep the blanks as typed (" DEBUG;X " stays). In both kinds an empty text becomes an empty
// TFieldValue, meaning no value.
TEST(ProjectRowEdit, TextsBecomeValuesOfTheColumnsType) {
    const TValueCase cases[] = {
        {"IndentSize", " 4 ", std::int64_t{4}},
        {"Columns", "-1", std::int64_t{-1}},
        {"Columns", "", TFieldValue{}},
        {"RenameIDs", "1", std::int64_t{1}},
        {"CompilerSyms", " DEBUG;X ", std::string(" DEBUG;X ")},
        {"CopyrightText", "", TFieldValue{}},
    };
    // The streamed column and text name the failing case, because the loop keeps running after a
    // mismatch.
    for (const auto& c : cases)
        EXPECT_EQ(ProjectColumnValue(c.column, c.text), c.expected) << c.column << " " << c.text;
}

TEST(ProjectRowEdit, AProjectFileIsStoredInItsCanonicalForm) {
    const TTempDataFolder folder;
    // The path holds an "a/.." step. weakly_canonical resolves it even though neither "a" nor
    // app.dpr exists, so the stored value is the plain path of app.dpr in the folder.
    const std::string file = folder.file("a/../app.dpr");
    EXPECT_EQ(ProjectColumnValue("ProjectFile", file),
              TFieldValue(std::filesystem::weakly_canonical(file).string()));
}

TEST(ProjectRowEdit, WhatIsNoWholeNumberOrNoColumnIsRefused) {
    // Trailing letters, a lone letter, a single blank, a decimal and a number beyond 64 bits are
    // all refused. Unlike "", the text " " does not count as empty.
    for (const char* text : {"4x", "x", " ", "1.5", "99999999999999999999"})
        EXPECT_THROW(ProjectColumnValue("IndentSize", text), TDataError) << text;
    EXPECT_THROW(ProjectColumnValue("NoSuchColumn", "1"), TDataError);
}

TEST(ProjectRowEdit, APostIsOnDiskAtOnceAndARefusedOneChangesNothing) {
    const TTempDataFolder folder;
    auto data = OpenData(folder);
    const std::int32_t id = data->AddProject(data->NewProjectRow());
    // A post to an existing row returns true. Reading the row back at once shows that the value is
    // already stored.
    ASSERT_TRUE(PostProjectColumn(*data, id, "IndentSize", std::int64_t{5}));
    EXPECT_EQ(data->FindProject(id)->integer("IndentSize"), 5);

    // Each of these posts is refused: 70000 does not fit the 16-bit PasWordStyle, the required
    // Project column gets no value, and CompilerSyms gets 121 characters. The checks below show
    // that IndentSize is still 5 and Project is still set.
    EXPECT_THROW(PostProjectColumn(*data, id, "PasWordStyle", std::int64_t{70000}), TDataError);
    EXPECT_THROW(PostProjectColumn(*data, id, "Project", TFieldValue{}), TDataError);
    EXPECT_THROW(PostProjectColumn(*data, id, "CompilerSyms", std::string(121, 'x')), TDataError);
    const auto row = data->FindProject(id);
    EXPECT_EQ(row->integer("IndentSize"), 5);
    EXPECT_FALSE(row->textOr("Project").empty());
    // Only one project was added, so id + 1 names no row. Posting to it returns false instead of
    // throwing.
    EXPECT_FALSE(PostProjectColumn(*data, id + 1, "IndentSize", std::int64_t{5}));
}

}  // namespace
