// Opening and closing projects: the question for an unknown project, settings
// applied on opening and taken back on closing, and deletion.

#include <gtest/gtest.h>

#include <filesystem>

#include "database/MetricsRecorder.h"
#include "database/ProjectSession.h"
#include "database/tests/support/DataTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Answers as scripted and remembers what was asked.
class TScriptedDialogs : public IProjectDialogs {
  public:
    // Both answers start as false, so a question a test did not script is declined.
    bool AnswerAdd = false;
    bool AnswerDelete = false;
    // These logs keep every question and error in call order, so a test can check how often each
    // came and with what.
    std::vector<std::string> AddQuestions;
    std::vector<TProjectDetails> DeleteQuestions;
    std::vector<std::string> Errors;

    bool askAddProject(const std::string& projectFile) override {
        AddQuestions.push_back(projectFile);
        return AnswerAdd;
    }
    bool askDeleteProject(const TProjectDetails& details) override {
        DeleteQuestions.push_back(details);
        return AnswerDelete;
    }
    void showError(const std::string& text) override { Errors.push_back(text); }
};

// The session gets references to options, symbols and both module strings. A test changes the
// engine settings by assigning these members and reads back through them what the session applied.
class ProjectSession : public ::testing::Test {
  protected:
    TTempDataFolder folder;
    std::unique_ptr<TWK_Data> data = OpenData(folder);
    TEngineOptions options;
    std::string symbols, privateModule, sharedModule;
    TScriptedDialogs dialogs;
    // The lambda reads the flag at each call, so setting it in a test body after construction
    // still counts. While it is true, unknown projects are added without a question.
    bool takeProjects = false;
    // Counts the calls to the session's second callback. Opening a known project is expected to
    // call it once.
    int optionSaves = 0;
    // The session is declared after every member it takes references to, because members are built
    // in declaration order.
    TProjectSession session{*data,
                            {options, symbols, privateModule, sharedModule},
                            dialogs,
                            [this] { return takeProjects; },
                            [this] { ++optionSaves; }};

    // A project file that exists in the test folder.
    std::string projectFile(const std::string& name) {
        const std::string path = folder.file(name);
        // Creating the parent folders lets nested names such as "real/app.dpr" work.
        fs::create_directories(fs::path(path).parent_path());
        WriteTextFile(path, "program x; begin end.");
        return path;
    }
};

}  // namespace

TEST_F(ProjectSession, AnUnknownProjectDeclinedStaysOutAndNoneIsCurrent) {
    const std::string file = projectFile("app.dpr");
    session.CheckForProject(file);

    // The question comes once, with the path exactly as it was passed. Declining leaves the
    // current ID at -1 and adds no row.
    EXPECT_EQ(dialogs.AddQuestions, std::vector<std::string>{file});
    EXPECT_EQ(session.CurrentProjectID(), -1);
    EXPECT_TRUE(data->Projects().empty());
}

TEST_F(ProjectSession, AnUnknownProjectAcceptedIsAddedWithTheEngineSettings) {
    dialogs.AnswerAdd = true;
    options.IndentSize = 5;
    symbols = "MYSYM";
    session.CheckForProject(projectFile("app.dpr"));

    ASSERT_NE(session.CurrentProjectID(), -1);
    const auto row = data->FindProject(session.CurrentProjectID());
    ASSERT_TRUE(row);
    // The Project column gets the bare file name, and ProjectFile gets the full path. IndentSize 5
    // and the symbols "MYSYM" are copied from the engine when the row is added.
    EXPECT_EQ(row->textOr("Project"), "app.dpr");
    EXPECT_EQ(row->textOr("ProjectFile"), folder.file("app.dpr"));
    EXPECT_EQ(row->integer("IndentSize"), 5);
    EXPECT_EQ(row->textOr("CompilerSyms"), "MYSYM");
}

TEST_F(ProjectSession, TakeProjectsAddsWithoutAsking) {
    takeProjects = true;
    session.CheckForProject(projectFile("app.dpr"));

    EXPECT_TRUE(dialogs.AddQuestions.empty());
    EXPECT_NE(session.CurrentProjectID(), -1);
    EXPECT_EQ(data->Projects().size(), 1u);
}

TEST_F(ProjectSession, OpeningAKnownProjectAppliesAndSavesItsSettings) {
    takeProjects = true;
    const std::string file = projectFile("app.dpr");
    options.Columns = 100;
    session.CheckForProject(file);
    const auto id = session.CurrentProjectID();
    session.CloseProject();
    options.Columns = 60;
    // The counter is reset so that only the second opening is counted. That opening must put back
    // the stored 100 over the engine's 60.
    optionSaves = 0;

    session.CheckForProject(file);

    EXPECT_EQ(session.CurrentProjectID(), id);
    EXPECT_EQ(options.Columns, 100);
    EXPECT_EQ(optionSaves, 1);
}

TEST_F(ProjectSession, ClosingWritesTheChangedSettingsIntoTheProjectsRow) {
    takeProjects = true;
    session.CheckForProject(projectFile("first.dpr"));
    const auto first = session.CurrentProjectID();
    options.IndentSize = 9;

    // CloseProject writes the engine's IndentSize of 9, changed while the first project was open,
    // into that project's row.
    session.CloseProject();
    session.CheckForProject(projectFile("second.dpr"));

    EXPECT_EQ(data->FindProject(first)->integer("IndentSize"), 9);
    EXPECT_NE(session.CurrentProjectID(), first);
}

TEST_F(ProjectSession, OneProjectReachedByTwoPathsIsOneRow) {
    takeProjects = true;
    const std::string file = projectFile("real/app.dpr");
    fs::create_directory_symlink(folder.file("real"), folder.file("link"));
    session.CheckForProject(file);
    const auto id = session.CurrentProjectID();
    session.CloseProject();

    // "link" points to "real", so after canonicalisation this path names the same real/app.dpr.
    // The existing row is found instead of a second one being added.
    session.CheckForProject(folder.file("link/../link/app.dpr"));

    EXPECT_EQ(session.CurrentProjectID(), id);
    EXPECT_EQ(data->Projects().size(), 1u);
}

TEST_F(ProjectSession, APathLongerThanTheColumnIsRefusedWithAMessage) {
    takeProjects = true;
    // The folder path plus 250 characters exceeds the 255 characters of ProjectFile. The refusal
    // goes to showError, which names the column, and nothing is added.
    session.CheckForProject(folder.file(std::string(250, 'd') + "/app.dpr"));

    EXPECT_EQ(session.CurrentProjectID(), -1);
    ASSERT_EQ(dialogs.Errors.size(), 1u);
    EXPECT_NE(dialogs.Errors[0].find("ProjectFile"), std::string::npos);
    EXPECT_TRUE(data->Projects().empty());
}

TEST_F(ProjectSession, DeletingTheCurrentProjectAsksWithItsCountsAndEndsItFirst) {
    takeProjects = true;
    session.CheckForProject(projectFile("app.dpr"));
    const auto id = session.CurrentProjectID();
    std::vector<TRoutineMetricsRow> routines;
    // Five routines named "A" to "E" are stored for the project, so the delete question must
    // report 5 functions and 0 bugs.
    for (int i = 0; i < 5; ++i)
        routines.push_back(
            {"app.dpr", std::string(1, static_cast<char>('A' + i)), TodayText(), "00", 1, 1, 1, 0});
    TMetricsRecorder(*data).StoreParse(id, routines);
    dialogs.AnswerDelete = true;

    // The project being deleted is the current one. It is closed first (ID -1), then its row and
    // its routines are removed.
    EXPECT_TRUE(session.DeleteProject(id));

    ASSERT_EQ(dialogs.DeleteQuestions.size(), 1u);
    EXPECT_EQ(dialogs.DeleteQuestions[0].Functions, 5);
    EXPECT_EQ(dialogs.DeleteQuestions[0].Bugs, 0);
    EXPECT_EQ(session.CurrentProjectID(), -1);
    EXPECT_FALSE(data->FindProject(id));
    EXPECT_EQ(data->CountDetails(id).Functions, 0);
}

TEST_F(ProjectSession, DeletionDeclinedChangesNothing) {
    takeProjects = true;
    session.CheckForProject(projectFile("app.dpr"));
    const auto id = session.CurrentProjectID();

    // AnswerDelete stays false, so the refusal returns false and the project stays current.
    EXPECT_FALSE(session.DeleteProject(id));

    EXPECT_EQ(session.CurrentProjectID(), id);
    EXPECT_TRUE(data->FindProject(id));
}
