/*
 * Asks the project database's questions and shows its errors as boxes from the shell's dialog
 * service, parented to the window given at construction. Texts come from the projects window's
 * word list, in the language current at each call.
 */
#include "ui/runs/ProjectDialogs.h"

#include "shell/core/Language.h"
#include "shell/core/MessageCatalogue.h"
#include "shell/core/WordList.h"
#include "ui/kit/DialogService.h"

namespace {

// The word list is loaded once, on the first call, and then kept; only the language is looked up
// on each call.
QString projectsText(const char* key) {
    static const TWordList words = TWordList::load("TFrmDBProjects");
    return words.GetText(key, LanguageSwitch().current());
}

// Fills the two "%d" of a text in turn.
QString withCounts(QString text, int first, int second) {
    // Each pass replaces the first "%d" still left, so `first` fills the earlier one: "%d
    // functions, %d bugs" with 3 and 1 becomes "3 functions, 1 bugs".
    for (const int count : {first, second}) {
        const qsizetype at = text.indexOf("%d");
        if (at >= 0) text.replace(at, 2, QString::number(count));
    }
    return text;
}

}  // namespace

bool TProjectDialogs::askAddProject(const std::string&) {
    return Dialogs().question(parent_, projectsText("@specific"), projectsText("@noset"));
}

bool TProjectDialogs::askDeleteProject(const TProjectDetails& details) {
    if (details.Functions + details.Bugs == 0)
        return Dialogs().question(parent_, projectsText("@delcap"), projectsText("@delete"));
    return Dialogs().question(
        parent_, projectsText("@delfunc2"),
        withCounts(projectsText("@delfunc"), details.Functions, details.Bugs));
}

void TProjectDialogs::showError(const std::string& text) {
    Dialogs().error(parent_, DMStrings().GetText("@error"), QString::fromStdString(text));
}
