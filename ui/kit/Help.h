#pragma once
// The HTML help and the maker's web pages, opened with the desktop's browser.
// Help pages are "<topic>.htm" in HelpDir(): the "help" folder beside the
// program, or, when that holds no "index.htm", the fallback folder named by the
// setting "HelpFallbackDir". The web pages' addresses are the settings
// "UpdatePage" (the program version is appended as its query), "HistoryPage"
// and "BugPage"; each has a default.

#include <functional>

#include <QString>
#include <QUrl>

#include "engine/SettingsStore.h"

class QWidget;

enum class TWebPage { Update, VersionHistory, BugReport };

// Chooses HelpDir() for the program in `programDir`. Start-up calls it once.
void InitHelpDir(const QString& programDir, const ISettingsStore& settings);
// Forgets HelpDir() (the program ends).
void ClearHelpDir();
// The help folder with a trailing "/", empty before InitHelpDir().
QString HelpDir();

// Opens the page of `topic` ("index", "options_setup", ...); when it does not
// exist, says "@nohelp" in an error box.
void ShowHelp(QWidget* parent, const QString& topic);

QUrl WebPageAddress(TWebPage page, const ISettingsStore& settings);
// Opens one of the maker's pages with the addresses of the user's settings.
void OpenWebPage(TWebPage page);

// Opens `file` with the program the desktop associates with it.
bool OpenFileWithDesktop(const QString& file);
// How pages and files are opened: QDesktopServices::openUrl unless a test replaces it
// (an empty function goes back to it).
using TUrlOpener = std::function<bool(const QUrl&)>;
void SetUrlOpener(TUrlOpener opener);
