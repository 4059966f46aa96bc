// The bug tracker on the offscreen platform: the bugs of the current project,
// a new bug's defaults, a refused post, the title-click order, learned pick
// values, the area list, saved filters through the filter manager; the
// lookup editor.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include "database/BugEditor.h"
#include "database/LookupValues.h"
#include "database/SavedFilters.h"
#include "database/WK_Data.h"
#include "shell/core/Language.h"
#include "ui/database/BugGridModel.h"
#include "ui/database/BugsWindow.h"
#include "ui/database/FilterManager.h"
#include "ui/database/LookupEditor.h"
#include "ui/kit/tests/support/FreshSettings.h"
#include "ui/kit/tests/support/Screenshots.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"

namespace {

// Builds a bug row with the fields the tests filter and sort on. Every row gets status "reported"
// and priority 3, so only the project, the description and the severity tell rows apart.
TRecord Bug(std::int64_t project, const std::string& description, const std::string& severity) {
    TRecord row;
    row.set("ProjectID", project);
    row.set("Description", description);
    row.set("Status", std::string("reported"));
    row.set("Priority", std::int64_t{3});
    row.set("Severity", severity);
    return row;
}

// The fixture gives each test a fresh data folder in a temporary directory and fresh settings. It
// holds three bugs, two in project 7 and one in project 8, inserted in that order. The grid lists
// them in that order until a title click sorts them.
class BugsWindowTest : public ::testing::Test {
  protected:
    BugsWindowTest() {
        TDataSetup setup;
        setup.DataDir = (folder.path() + "/data").toStdString();
        // The long user name is what a new bug gets as ReportedBy, as the add test checks with
        // "Tester".
        setup.UserNameLong = "Tester";
        data = std::make_unique<TWK_Data>(setup);
        data->OpenLookup();
        TBugList list(*data);
        list.Insert(Bug(7, "Paints slowly", "minor function"));
        list.Insert(Bug(7, "Crashes at start", "crash"));
        list.Insert(Bug(8, "Other project", "crash"));
    }

    // Builds the window on the first call only, so a test can set `project`, stored settings or
    // the language first. Resetting window_ makes the next call build a new window from the
    // current state. The host lambdas capture `this`, so the project number and name are read
    // again each time the window asks.
    TFrmDBBugs& window() {
        if (!window_) {
            TBugWindowHost host;
            host.CurrentProjectID = [this] { return project; };
            // -1 stands for no project, which gives an empty name.
            host.CurrentProjectName = [this] { return project == -1 ? QString() : "demo"; };
            host.UnitCaptions = [] { return QStringList{"Main", "(Excluded)", "Tools"}; };
            // Collects the paths the window asks to open, so the attachment test can check them
            // without a desktop.
            host.OpenDocument = [this](const QString& path) { opened << path; };
            host.FilterFile = folder.path() + "/data/bugfilt.txt";
            window_ = std::make_unique<TFrmDBBugs>(nullptr, *data, host);
            window_->show();
        }
        return *window_;
    }
    // Reads column 0 of each grid row from top to bottom. In the default layout that column holds
    // the description, as the first test shows.
    QStringList descriptions() {
        QStringList texts;
        const auto* model = window().BugGrid->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString();
        return texts;
    }
    // Gives -1 when the field is not a column of the model; the search test asserts against that.
    int columnOf(const QString& field) { return window().Model->Fields().indexOf(field); }
    // Makes the cell current before writing through the model, so the window sees the same row
    // selected that a typing user would have.
    void typeCell(int row, const QString& field, const QString& text) {
        const QModelIndex cell = window().Model->index(row, columnOf(field));
        window().BugGrid->setCurrentIndex(cell);
        window().Model->setData(cell, text);
    }

    TFreshSettings settings;
    QTemporaryDir folder;
    TScriptedDialogs scripted;
    std::unique_ptr<TWK_Data> data;
    // Stays -1 (no current project) until a test sets one.
    std::int32_t project = -1;
    QStringList opened;
    // Declared last so it is destroyed first: the window goes before the data, the dialogs and the
    // temporary folder it uses.
    std::unique_ptr<TFrmDBBugs> window_;
};

}  // namespace

// Before any project is chosen, the caption counts 0 entries. With project 7 it counts and lists
// that project's two bugs only. Switching to 8 and calling UpdateCaption narrows the same window
// to the one bug of project 8, because the host lambdas read `project` at each call.
TEST_F(BugsWindowTest, ShowsTheBugsOfTheCurrentProjectOnly) {
    EXPECT_TRUE(window().windowTitle().endsWith(", 0 entries displayed"));
    project = 7;
    window().UpdateCaption();
    EXPECT_EQ(window().windowTitle(), "Bugs and Features for demo, 2 entries displayed");
    EXPECT_EQ(descriptions(), (QStringList{"Paints slowly", "Crashes at start"}));
    project = 8;
    window().UpdateCaption();
    EXPECT_EQ(descriptions(), QStringList{"Other project"});
}

TEST_F(BugsWindowTest, AddFillsTheDefaultsAndARefusedPostStaysInEdit) {
    project = 7;
    TFrmDBBugs& bugs = window();
    // Page 3 is chosen first, so the page check after Add proves that Add switched to page 0.
    bugs.PageControl->setCurrentIndex(3);
    bugs.BtnAdd->click();
    const int added = bugs.Editor().CurrentIndex();
    // Rows 0 and 1 hold project 7's two bugs, so the new bug is appended at index 2.
    EXPECT_EQ(added, 2);
    const TRecord row = bugs.Editor().Current();
    EXPECT_EQ(row.textOr("Description"), "Provide a short description here");
    EXPECT_EQ(row.textOr("Status"), "reported");
    EXPECT_EQ(row.textOr("Severity"), "crash");
    EXPECT_EQ(row.integer("Priority"), 3);
    EXPECT_EQ(row.textOr("ReportedBy"), "Tester");
    EXPECT_EQ(bugs.CBReportedBy->currentText(), "Tester");
    EXPECT_EQ(bugs.PageControl->currentIndex(), 0);
    EXPECT_TRUE(bugs.PostButtons.front()->isEnabled());
    SaveShot(bugs, "bugs-added");

    // An empty description makes the post fail. The test expects one error dialog, the row still
    // in edit and Cancel enabled.
    typeCell(added, "Description", "");
    bugs.PostButtons.back()->click();
    ASSERT_EQ(scripted.shown().size(), 1u);
    EXPECT_EQ(scripted.shown()[0].kind, TScriptedDialogs::TKind::Error);
    EXPECT_TRUE(bugs.Editor().Editing());
    EXPECT_TRUE(bugs.CancelButtons.front()->isEnabled());
    // While a refused edit is pending, Quit leaves the window open.
    bugs.BtnQuit->click();
    EXPECT_TRUE(bugs.isVisible());

    typeCell(added, "Description", "Third bug");
    bugs.PostButtons.front()->click();
    EXPECT_FALSE(bugs.Editor().Editing());
    EXPECT_FALSE(bugs.PostButtons.front()->isEnabled());
    EXPECT_EQ(descriptions(), (QStringList{"Paints slowly", "Crashes at start", "Third bug"}));
    EXPECT_TRUE(bugs.windowTitle().endsWith(", 3 entries displayed"));
    for (int page = 0; page < bugs.PageControl->count(); ++page) {
        bugs.PageControl->setCurrentIndex(page);
        SaveShot(bugs, QString("bugs-page-%1").arg(page));
    }
}

// Clicking the Description title changes neither the row order nor the order text. Clicking
// Severity orders by "ProjectID;Severity". Because "crash" sorts before "minor function", "Crashes
// at start" moves above "Paints slowly".
TEST_F(BugsWindowTest, OnlyStatusPriorityAndSeverityTitlesOrder) {
    project = 7;
    TFrmDBBugs& bugs = window();
    const QStringList before = descriptions();
    bugs.BugGrid->horizontalHeader()->sectionClicked(columnOf("Description"));
    EXPECT_EQ(descriptions(), before);
    EXPECT_EQ(bugs.Editor().List().OrderText(), "");
    bugs.BugGrid->horizontalHeader()->sectionClicked(columnOf("Severity"));
    EXPECT_EQ(bugs.Editor().List().OrderText(), "ProjectID;Severity");
    EXPECT_EQ(descriptions(), (QStringList{"Crashes at start", "Paints slowly"}));
}

// Each value posted in a pick field is learned for that field alone: "blocking" joins Severity but
// not Status, and "Fay Fixer" joins FixedBy but not Severity. The Area list also holds "Module
// <caption>" for each unit caption except "(Excluded)". With the captions Main, (Excluded) and
// Tools, that gives Module Main and Module Tools.
TEST_F(BugsWindowTest, TypedValuesJoinTheirOwnPickList) {
    project = 7;
    TFrmDBBugs& bugs = window();
    EXPECT_FALSE(bugs.PickList("Severity").contains("blocking"));
    typeCell(0, "Severity", "blocking");
    bugs.BtnPostClk();
    EXPECT_TRUE(bugs.PickList("Severity").contains("blocking"));
    EXPECT_FALSE(bugs.PickList("Status").contains("blocking"));

    bugs.CBFixedBy->setCurrentText("Fay Fixer");
    bugs.BtnPostClk();
    EXPECT_TRUE(bugs.PickList("FixedBy").contains("Fay Fixer"));
    EXPECT_FALSE(bugs.PickList("Severity").contains("Fay Fixer"));

    bugs.CBArea->setCurrentText("Printing");
    bugs.BtnPostClk();
    EXPECT_TRUE(bugs.PickList("Area").contains("Printing"));
    EXPECT_EQ(bugs.PickList("Area").filter("Module "),
              (QStringList{"Module Main", "Module Tools"}));
}

// The same file attached twice is listed once, under its bare name with the comma and space kept.
// The attachment tab (4) gets an icon while tab 1 stays without one. Opening goes through
// host.OpenDocument, and removing an attachment drops it from the list but leaves the file on
// disk.
TEST_F(BugsWindowTest, AttachmentsListOnceAndOpenThroughTheDesktop) {
    project = 7;
    TFrmDBBugs& bugs = window();
    const QString file = folder.path() + "/trace, 1.log";
    // Creates an empty file. The file chooser is then answered twice with the same path, once for
    // each click.
    QFile(file).open(QIODevice::WriteOnly);
    scripted.answerFile(file);
    scripted.answerFile(file);
    bugs.findChild<QPushButton*>("BtnAttachFile")->click();
    bugs.findChild<QPushButton*>("BtnAttachFile")->click();
    ASSERT_EQ(bugs.LVFiles->count(), 1);
    EXPECT_EQ(bugs.LVFiles->item(0)->text(), "trace, 1.log");
    EXPECT_FALSE(bugs.PageControl->tabIcon(4).isNull());
    EXPECT_TRUE(bugs.PageControl->tabIcon(1).isNull());
    bugs.LVFiles->setCurrentRow(0);
    bugs.BtnOpenAttachClick();
    EXPECT_EQ(opened, QStringList{file});
    bugs.BtnRemoveAttachClick();
    EXPECT_EQ(bugs.LVFiles->count(), 0);
    EXPECT_TRUE(QFile::exists(file));
}

// The filter manager is modal, so press() queues a zero-delay timer that runs inside its event
// loop, names the filter "crashes" and clicks a button. Define applies the typed filter, which
// shows the crash bugs of projects 7 and 8 together, so the filter replaces the project
// restriction. Save writes the filter into bugfilt.txt under that name.
TEST_F(BugsWindowTest, FiltersAreDefinedSavedAndLoadedByName) {
    project = 7;
    TFrmDBBugs& bugs = window();
    const auto press = [](const char* button) {
        QTimer::singleShot(0, [button] {
            auto* dialog = qobject_cast<TSelectSaveFilter*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->Edit1->setText("crashes");
            SaveShot(*dialog, "filter-manager");
            dialog->findChild<QPushButton*>(button)->click();
        });
    };
    // This text answers the input dialog that the Define button opens.
    scripted.answerInput(QString("Severity='crash'"));
    press("DefineBtn");
    bugs.StoredFilterBtnClick();
    EXPECT_EQ(descriptions(), (QStringList{"Crashes at start", "Other project"}));
    press("SaveBtn");
    bugs.StoredFilterBtnClick();
    EXPECT_EQ(TSavedFilters((folder.path() + "/data/bugfilt.txt").toStdString()).Load("crashes"),
              "Severity='crash'");

    // A new window takes the remembered filter; the project does not replace it.
    window_.reset();
    // The project changes before the new window is built; the expected rows show that the
    // remembered filter still replaces the project.
    project = 8;
    EXPECT_EQ(window().Editor().List().FilterText(), "Severity='crash'");
    EXPECT_EQ(descriptions(), (QStringList{"Crashes at start", "Other project"}));
    SaveShot(window(), "bugs-filtered");
}

namespace {
// Returns the first item with exactly this text, or null.
QListWidgetItem* itemNamed(QListWidget& list, const QString& text) {
    const auto found = list.findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
}
// Selects the item, then calls the given handler directly, as a click would. A failed ASSERT_NE
// returns only from this helper, not from the calling test.
void clickItem(QListWidget& list, const QString& text, void (TFrmLookups::*handler)(),
               TFrmLookups& editor) {
    QListWidgetItem* item = itemNamed(list, text);
    ASSERT_NE(item, nullptr) << text.toStdString();
    list.setCurrentItem(item);
    (editor.*handler)();
}
}  // namespace

// Area values are learned per project, so the editor for project 7 lists only "Printing". Add
// stays disabled before and after choosing Area, while Delete is enabled once a value is chosen.
// After the confirmation is answered yes, project 7's value is gone and project 8's "Elsewhere"
// remains.
TEST_F(BugsWindowTest, LookupEditorAreaValuesAreDeletedButNotAdded) {
    TLookupValues lookup(*data);
    lookup.Learn("Area", "Printing", 7);
    lookup.Learn("Area", "Elsewhere", 8);
    // The last argument is the close callback, left empty here.
    TFrmLookups editor(nullptr, *data, 7, {});
    editor.show();
    EXPECT_FALSE(editor.BtnAdd->isEnabled());
    clickItem(*editor.ListBox1, "Area", &TFrmLookups::ListBox1Click, editor);
    EXPECT_FALSE(editor.BtnAdd->isEnabled());
    EXPECT_EQ(editor.ListBox2->count(), 1);
    clickItem(*editor.ListBox2, "Printing", &TFrmLookups::ListBox2Click, editor);
    EXPECT_TRUE(editor.BtnDel->isEnabled());
    SaveShot(editor, "lookup-editor");
    scripted.answerQuestion(true);
    editor.BtnDel->click();
    EXPECT_EQ(editor.ListBox2->count(), 0);
    EXPECT_TRUE(lookup.Values("Area", 7).empty());
    EXPECT_EQ(lookup.Values("Area", 8), std::vector<std::string>{"Elsewhere"});
}

// Choosing Status makes the default "reported" current and enables Add. Clicking "fixed" makes it
// the only row flagged IsDefault. Adding "FIXED" is refused because the check ignores case:
// shown()[0] is the input prompt and shown()[1] the error, captioned with the typed text.
// "waiting" is accepted and shows up under project 99 too.
TEST_F(BugsWindowTest, LookupEditorDefaultsAndRefusedDuplicates) {
    TLookupValues lookup(*data);
    int closed = 0;
    TFrmLookups editor(nullptr, *data, 7, [&closed] { ++closed; });
    clickItem(*editor.ListBox1, "Status", &TFrmLookups::ListBox1Click, editor);
    EXPECT_TRUE(editor.BtnAdd->isEnabled());
    EXPECT_EQ(editor.ListBox2->currentItem()->text(), "reported");
    clickItem(*editor.ListBox2, "fixed", &TFrmLookups::ListBox2Click, editor);
    EXPECT_EQ(lookup.GetDefaultLookup("Status", 7), "fixed");
    int defaults = 0;
    for (const TRecord& row : lookup.Rows("Status", 7))
        defaults += row.boolean("IsDefault").value_or(false) ? 1 : 0;
    EXPECT_EQ(defaults, 1);

    scripted.answerInput(QString("FIXED"));
    editor.BtnAdd->click();
    ASSERT_EQ(scripted.shown().size(), 2u);
    EXPECT_EQ(scripted.shown()[1].kind, TScriptedDialogs::TKind::Error);
    EXPECT_EQ(scripted.shown()[1].caption, "FIXED");
    EXPECT_EQ(scripted.shown()[1].text, "This item alread exists:");
    scripted.answerInput(QString("waiting"));
    editor.BtnAdd->click();
    EXPECT_TRUE(itemNamed(*editor.ListBox2, "waiting"));
    const auto everywhere = lookup.Values("Status", 99);
    EXPECT_NE(std::find(everywhere.begin(), everywhere.end(), "waiting"), everywhere.end());
    // This button closes the editor through the callback, which runs once.
    editor.SpeedButton4->click();
    EXPECT_EQ(closed, 1);
}

// A stored layout with only four fields is applied: those fields lead, column 0 gets width 70, and
// its tooltip gives project 7's first severity. Closing that window removes the stored keys. The
// next window uses the full layout and stores seven fields when it closes.
TEST_F(BugsWindowTest, AnIncompleteStoredLayoutIsAppliedThenDroppedForAFullOne) {
    {
        // Inner scope, so this QSettings object is destroyed and its values written before the
        // window reads them.
        QSettings settings("quorvan", "wickam");
        const QStringList fields{"Severity", "Description", "Status", "Area"};
        for (int i = 0; i < fields.size(); ++i) {
            settings.setValue(QString("Bugs/Field%1").arg(i), QByteArray(fields[i].toUtf8()));
            // The widths are 70, 71, 72 and 73 for the four fields in order.
            settings.setValue(QString("Bugs/Width%1").arg(i), 70 + i);
        }
    }
    project = 7;
    EXPECT_EQ(window().Model->Fields().mid(0, 4),
              (QStringList{"Severity", "Description", "Status", "Area"}));
    EXPECT_EQ(window().BugGrid->columnWidth(0), 70);
    EXPECT_EQ(window().BugGrid->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
              "minor function");
    window_.reset();
    EXPECT_FALSE(QSettings("quorvan", "wickam").contains("Bugs/Field0"));
    window();
    window_.reset();
    QSettings settings("quorvan", "wickam");
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(settings.contains(QString("Bugs/Field%1").arg(i))) << i;
}

namespace {

// Search looks in the grid's selected column for a value that begins with
// the text, names that column in its prompt, and says in the program's
// language that nothing was found.
struct TBugSearchCase {
    const char* field;  // the selected column
    // The row made current before the search. Finding row 0 for "minor" when starting from row 1
    // shows the search is not limited to rows below the current one.
    int fromRow;
    const char* text;
    int foundRow;  // -1: nothing found
};

// In each language the prompt starts with the column title and ends in that language's wording. A
// hit makes the found cell current and adds no further dialog. A miss leaves the row unchanged and
// adds one message. Matching ignores case ("CRA" finds "crash") but must begin at the start
// ("slowly" misses "Paints slowly").
TEST_F(BugsWindowTest, SearchLooksInTheSelectedColumnInEitherLanguage) {
    project = 7;  // rows: "Paints slowly" (minor function), "Crashes at start" (crash)
    const TBugSearchCase cases[] = {
        {"Severity", 1, "minor", 0},     {"Description", 1, "minor", -1},
        {"Description", 1, "paints", 0}, {"Severity", 1, "paints", -1},
        {"Severity", 0, "CRA", 1},       {"Description", 0, "slowly", -1},
    };
    // Language 0 gives the English texts and 1 the German ones, as the expected strings show.
    for (const int language : {0, 1}) {
        LanguageSwitch().setLanguage(language);
        for (const TBugSearchCase& each : cases) {
            SCOPED_TRACE(std::string(each.field) + " " + each.text + " language " +
                         std::to_string(language));
            TFrmDBBugs& bugs = window();
            const int column = columnOf(each.field);
            ASSERT_GE(column, 0);
            bugs.BugGrid->setCurrentIndex(bugs.Model->index(each.fromRow, column));
            // The count before the click, so this case's prompt is at index `boxes` and any
            // message follows it.
            const std::size_t boxes = scripted.shown().size();
            scripted.answerInput(QString(each.text));
            bugs.BtnSearch->click();
            ASSERT_GT(scripted.shown().size(), boxes);
            const QString prompt = scripted.shown()[boxes].text;
            const QString title =
                bugs.BugGrid->model()->headerData(column, Qt::Horizontal).toString();
            EXPECT_TRUE(prompt.startsWith(title)) << prompt.toStdString();
            EXPECT_TRUE(prompt.endsWith(language == 0 ? "begins with:" : "beginnt mit:"))
                << prompt.toStdString();
            if (each.foundRow >= 0) {
                EXPECT_EQ(bugs.BugGrid->currentIndex(), bugs.Model->index(each.foundRow, column));
                EXPECT_EQ(scripted.shown().size(), boxes + 1);
            } else {
                EXPECT_EQ(bugs.BugGrid->currentIndex().row(), each.fromRow);
                ASSERT_EQ(scripted.shown().size(), boxes + 2);
                EXPECT_EQ(scripted.shown().back().text,
                          language == 0 ? "No more data found." : "Keine weiteren Daten gefunden");
            }
        }
    }
    // Resets the language so that later tests start in English.
    LanguageSwitch().setLanguage(0);
}

// The reported date follows the language, also when it is switched with the window open: in
// German no English month name stands in it, in English no German one.
TEST_F(BugsWindowTest, TheReportedDateFollowsTheLanguage) {
    project = 7;
    TBugList list(*data);
    TRecord dated = Bug(7, "Dated", "crash");
    dated.set("ReportedDate", std::string("2026-12-15 00:00:00"));
    list.Insert(dated);
    // Entry 0 holds English month names and entry 1 German ones. Each check looks for the names of
    // the language not shown.
    const QStringList monthsOnlyIn[] = {{"Dec", "December"}, {"Dez", "Dezember"}};
    for (const int opened : {0, 1}) {
        LanguageSwitch().setLanguage(opened);
        // A new window is built in the language selected just before, so both the opening language
        // and a later switch are covered.
        window_.reset();
        TFrmDBBugs& bugs = window();
        const int row = descriptions().indexOf("Dated");
        ASSERT_GE(row, 0);
        bugs.BugGrid->setCurrentIndex(bugs.Model->index(row, 0));
        for (const int language : {opened, 1 - opened}) {
            // Switching the language with the window open must also reformat the date already
            // shown.
            LanguageSwitch().setLanguage(language);
            const QString shown = bugs.DTReported->text();
            SCOPED_TRACE("opened in " + std::to_string(opened) + ", shown in " +
                         std::to_string(language) + ": " + shown.toStdString());
            EXPECT_TRUE(shown.contains("15"));
            for (const QString& month : monthsOnlyIn[1 - language])
                EXPECT_FALSE(shown.contains(QRegularExpression("\\b" + month + "\\b")));
        }
    }
    LanguageSwitch().setLanguage(0);
}

}  // namespace
