// Editing bugs without the window: posting, refusals that keep the edit,
// learning typed values into their own column's list, attachments.

#include <gtest/gtest.h>

#include <filesystem>

#include "database/BugEditor.h"
#include "database/DataError.h"
#include "database/LookupValues.h"
#include "database/tests/support/DataTestSupport.h"

TEST(BugEditor, ARefusedPostKeepsTheRowInEdit) {
    TTempDataFolder folder;
    const auto data = OpenData(folder);
    TBugEditor editor(*data, 4);
    editor.Append();
    editor.SetField("Description", std::string("Real problem"));
    editor.Post();
    ASSERT_EQ(editor.RowCount(), 1);

    // Clearing the description is what makes the post fail. The file still holds the first text,
    // the editor stays in edit with the cleared value, and Cancel brings back the stored row.
    editor.SetField("Description", std::string());
    EXPECT_THROW(editor.Post(), TDataError);
    EXPECT_TRUE(editor.Editing());
    EXPECT_TRUE(editor.Current().isNull("Description"));
    EXPECT_EQ(QueryFile(folder.file("bugs.cds"), "SELECT Description FROM Bugs"),
              std::vector<std::string>{"Real problem"});
    editor.Cancel();
    EXPECT_EQ(editor.Current().textOr("Description"), "Real problem");
}

TEST(BugEditor, TypedValuesAreLearnedForTheirOwnColumnOnly) {
    TTempDataFolder folder;
    const auto data = OpenData(folder);
    TBugEditor editor(*data, 4);
    editor.Append();
    editor.SetField("Severity", std::string("blocking"));
    editor.SetField("FixedBy", std::string("Ann Other"));
    // A value made only of spaces is expected to be learned for no column, so Area's list stays
    // empty.
    editor.SetField("Area", std::string("   "));
    // Post returns the learned (column, value) pairs in column order, and the blank Area does not
    // appear among them.
    const auto learned = editor.Post();

    using TLearned = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(learned, (TLearned{{"Severity", "blocking"}, {"FixedBy", "Ann Other"}}));
    TLookupValues lookup(*data);
    const auto severities = lookup.Values("Severity", 4);
    EXPECT_NE(std::find(severities.begin(), severities.end(), "blocking"), severities.end());
    const auto statuses = lookup.Values("Status", 4);
    // "blocking" was typed into Severity only, so Status's list must not gain it.
    EXPECT_EQ(std::find(statuses.begin(), statuses.end(), "blocking"), statuses.end());
    EXPECT_TRUE(lookup.Values("Area", 4).empty());
}

TEST(BugEditor, AttachmentsAreListedOnceAndNeverTouched) {
    TTempDataFolder folder;
    const auto data = OpenData(folder);
    // The comma and space in the name must not stop the attachment, while a name with a line break
    // is refused by throwing.
    const std::string file = folder.file("screen, 1.png");
    WriteTextFile(file, "x");
    TBugEditor editor(*data, 4);
    editor.Append();
    editor.Post();

    EXPECT_TRUE(editor.Attach(file));
    // Attaching the same path a second time returns false and adds nothing to the list.
    EXPECT_FALSE(editor.Attach(file));
    EXPECT_THROW(editor.Attach(folder.file("two\nlines")), std::invalid_argument);
    EXPECT_EQ(editor.Attachments(), std::vector<std::string>{file});
    EXPECT_EQ(QueryFile(folder.file("bugs.cds"), "SELECT Attachments FROM Bugs"),
              std::vector<std::string>{file});
    EXPECT_TRUE(editor.Detach(file));
    EXPECT_TRUE(editor.Attachments().empty());
    // Detach only takes the path off the list; the file stays on disk.
    EXPECT_TRUE(std::filesystem::exists(file));
}
