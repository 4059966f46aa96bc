// The result windows follow the language switch: every component their word
// lists name is found, and the texts they build themselves change too.

#include <QAction>
#include <QTabWidget>
#include <QTableWidget>

#include "shell/core/Language.h"
#include "shell/core/WordList.h"
#include "ui/runs/CoverWindow.h"
#include "ui/runs/FindDialog.h"
#include "ui/runs/ProfileWindow.h"
#include "ui/runs/QuestReload.h"
#include "ui/runs/tests/support/ResultWindowsTest.h"

namespace {

// Returns to language 0 after each test so no German texts reach the next one.
class Language : public TResultWindowsTest {
  protected:
    void TearDown() override { LanguageSwitch().setLanguage(0); }
};

// Each window's word list, loaded under its class name, is applied in language 1 and then 0. An
// empty result means every component the list names was found.
TEST_F(Language, EveryNamedComponentExistsAndTheTextsFollowTheSwitch) {
    TFrmProfile profile(nullptr, host_, *viewer_);
    TFrmCover cover(nullptr, host_, *viewer_);
    TFrmQuestReload question(nullptr);
    TFindDialog find(nullptr, [](const QString&, bool) { return true; });
    const std::pair<QObject*, const char*> windows[] = {{&profile, "TFrmProfile"},
                                                        {&cover, "TFrmCover"},
                                                        {viewer_.get(), "TFrmSource"},
                                                        {&question, "TFrmQuestReload"},
                                                        {&find, "TFindDialog"}};
    for (const auto& [window, name] : windows)
        for (int language : {1, 0})
            EXPECT_TRUE(TWordList::load(name).apply(window, language).isEmpty()) << name;

    // Language 1 yields the German texts, including ones the windows build themselves rather than
    // take from the word lists.
    LanguageSwitch().setLanguage(1);
    EXPECT_EQ(cover.ToolButton2->text(), "Messung zurücksetzen");
    EXPECT_EQ(cover.LVCover->horizontalHeaderItem(1)->text(), "Modul");
    EXPECT_EQ(profile.PageControl1->tabText(0), "Nach Zweigen (detailliert)");
    // Switching back must restore the English tab text too.
    LanguageSwitch().setLanguage(0);
    EXPECT_EQ(profile.PageControl1->tabText(2), "Thread - Overview");
}

}  // namespace
