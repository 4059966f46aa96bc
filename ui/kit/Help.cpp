/*
 * Finds the help folder once and opens help pages, the maker's web pages and files, all through
 * one opener that a test can replace. Pages are looked up in the folder chosen by InitHelpDir. A
 * page that is missing or fails to open ends in an error box. The web addresses are read from the
 * settings on each call.
 */
#include "ui/kit/Help.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

#include "platform/QSettingsStore.h"
#include "shell/core/MessageCatalogue.h"
#include "shell/core/ProgramInfo.h"
#include "ui/kit/DialogService.h"

namespace {

QString helpDir;
TUrlOpener urlOpener;

// A stored value that is missing or empty gives the fallback, so a blank setting never yields an
// empty folder or address.
QString settingOr(const ISettingsStore& settings, const char* name, const char* fallback) {
    const auto stored = settings.ReadString(name);
    return QString::fromStdString(stored && !stored->empty() ? *stored : fallback);
}

QString withSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool openUrl(const QUrl& url) {
    return urlOpener ? urlOpener(url) : QDesktopServices::openUrl(url);
}

}  // namespace

void InitHelpDir(const QString& programDir, const ISettingsStore& settings) {
    helpDir = withSlash(QDir(programDir).filePath("help"));
    // The folder beside the program is kept only when it holds index.htm; the fallback folder is
    // taken without checking that it exists.
    if (!QFileInfo::exists(helpDir + "index.htm")) {
        helpDir = withSlash(settingOr(settings, "HelpFallbackDir", "/usr/share/doc/wickam/help"));
    }
}

void ClearHelpDir() {
    helpDir.clear();
}

QString HelpDir() {
    return helpDir;
}

void ShowHelp(QWidget* parent, const QString& topic) {
    const QString page = HelpDir() + topic + ".htm";
    // An empty helpDir (before InitHelpDir or after ClearHelpDir) would leave a path relative to
    // the working folder, hence the check; the topic "index" gives "<helpDir>index.htm".
    if (!helpDir.isEmpty() && QFileInfo(page).isFile() && openUrl(QUrl::fromLocalFile(page))) {
        return;
    }
    Dialogs().error(parent, DMStrings().GetText("@error"), DMStrings().GetText("@nohelp"));
}

QUrl WebPageAddress(TWebPage page, const ISettingsStore& settings) {
    switch (page) {
        case TWebPage::Update: {
            QUrl address(
                settingOr(settings, "UpdatePage", "https://quorvan.example/brindlewick/update"));
            // setQuery replaces any query that the stored address already had with the program
            // version.
            address.setQuery(kProgramVersion);
            return address;
        }
        case TWebPage::VersionHistory:
            return QUrl(
                settingOr(settings, "HistoryPage", "https://quorvan.example/brindlewick/history"));
        case TWebPage::BugReport:
            return QUrl(settingOr(settings, "BugPage", "https://quorvan.example/brindlewick/bugs"));
    }
    // Reached only for a value outside the enum, which gives an empty address.
    return {};
}

void OpenWebPage(TWebPage page) {
    // The settings are read again on each call, so a changed address applies to the next opening.
    openUrl(WebPageAddress(page, TQSettingsStore()));
}

bool OpenFileWithDesktop(const QString& file) {
    return openUrl(QUrl::fromLocalFile(file));
}

void SetUrlOpener(TUrlOpener opener) {
    urlOpener = std::move(opener);
}
