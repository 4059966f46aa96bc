/*
 * Each fake implements one of the main window's port interfaces by storing what it is asked in
 * public fields (counters, lists of paths, recorded edits or steps) and by answering queries from
 * fields that a test fills in beforehand. Several fakes also hold std::function hooks that run
 * inside a call, so a test can act at the moment the main window is in the middle of a command,
 * for example by throwing. The structure chart fake hands out recordings whose canvas measures
 * text at fixed sizes, and keeps one sink that collects chart names.
 */
#pragma once
// Fakes of the main window's ports (MainWindowPorts.h) for tests: they record
// what the main window asks of the windows that other parts build, and answer
// as the test sets them up.

#include <functional>
#include <vector>

#include <QStringList>

#include "ui/shell/MainWindowPorts.h"
#include "views/ChartCanvas.h"
#include "views/ChartRecording.h"

class TFakeSourceViewer : public ISourceViewer {
  public:
    // Visibility follows the open tabs: the viewer counts as shown only while Tabs holds at least
    // one name, and Show only raises ShowCount, so calling it never makes the viewer visible.
    bool IsVisible() const override { return !Tabs.isEmpty(); }
    void Show() override { ++ShowCount; }
    void ShowFile(const QString& path) override;
    bool CloseAll() override;
    void CloseActive() override;
    int FileCount() const override { return static_cast<int>(Tabs.size()); }
    std::vector<std::string> OpenFileNames() const override;
    void NextSource() override {}
    QString ActiveFileName() const override { return Active; }
    void SaveActiveFile() override;
    bool SaveAs(const QString& path) override;
    void Reload(const QString& path) override { Reloaded << path; }
    void UpdateInstrStatus() override {}
    void NewFileWithText(const QString& text) override;
    void Edit(TEdit command) override { Edits.push_back(command); }
    // Answers State exactly as the test set it; edits recorded in Edits never change it.
    TEditState EditState() const override { return State; }
    QWidget* Window() override { return nullptr; }
    void SelectLine(int line) override { SelectedLine = line; }

    int SelectedLine = 0;
    QStringList Tabs;
    QString Active;
    QStringList Reloaded;
    QStringList NewTexts;
    QStringList SavedAs;
    std::vector<TEdit> Edits;
    TEditState State;
    int ShowCount = 0;
    int CloseAllCount = 0;
    bool CancelCloseAll = false;  // the user cancels the save question
    // Called inside SaveActiveFile, which an engine command calls while busy.
    std::function<void()> OnSaveActiveFile;
    // Called after ShowFile opened a file.
    std::function<void()> OnShowFile;
};

class TFakeBugTracker : public IBugTracker {
  public:
    void ShowBugList() override {}
    void EditLookupValues() override {}
    void ShowBugReport(bool) override {}
    void ShowProjectDetails() override {}
    void ShowProjectsOverview() override {}
    // Only counts the call; unlike the variant without a sender, it has no hook.
    void MailBugReport() override { ++Mails; }
    void MailBugReportWithoutSender() override {
        ++MailsWithoutSender;
        // The hook runs after the count is raised, so a hook that throws still leaves this call
        // counted in MailsWithoutSender.
        if (OnMailWithoutSender) OnMailWithoutSender();
    }

    int Mails = 0;
    int MailsWithoutSender = 0;
    // Runs inside MailBugReportWithoutSender (an exception raised there, say).
    std::function<void()> OnMailWithoutSender;
};

class TFakeResultWindows : public IResultWindows {
  public:
    bool ImportResults(const QString& folder) override;
    void CloseResults() override { ++Closed; }
    void ShowProfile() override {}
    void ShowCoverage() override {}
    // Each step is appended in call order, with repeats kept, so a test can check the whole
    // sequence of branch selections.
    void SelectBranch(int step) override { Steps.push_back(step); }
    void PrintProfileReport() override { ++Printed; }
    QWidget* ProfileWindow() override { return nullptr; }
    QWidget* CoverageWindow() override { return nullptr; }

    QStringList ImportedFrom;
    std::vector<int> Steps;
    bool Answer = true;
    int Closed = 0;
    int Printed = 0;
    std::function<void(const QString&)> OnImport;
};

class TFakeScopeCheckWindow : public IScopeCheckWindow {
  public:
    void ShowResults(const std::vector<std::string>& lines) override { Shown.push_back(lines); }
    void HideResults() override { ++Hidden; }

    std::vector<std::vector<std::string>> Shown;
    int Hidden = 0;
};

class TFakeTableUsageWindow : public ITableUsageWindow {
  public:
    void ShowLines(const std::vector<std::string>& lines) override { Shown.push_back(lines); }
    void HideLines() override { ++Hidden; }
    void ShowReport() override { ++Reports; }

    std::vector<std::vector<std::string>> Shown;
    int Hidden = 0;
    int Reports = 0;
};

class TFakeStructureChartWindow : public IStructureChartWindow {
  public:
    IChartSink& Renew() override;
    bool Shows(const QString& file, qint64 age) const override {
        // True only for the exact pair passed to the last Remember, or for the starting pair
        // before any Remember; a matching file with a different age gives false.
        return file == File && age == Age;
    }
    void Remember(const QString& file, qint64 age) override {
        File = file;
        Age = age;
    }
    void ChartsBuilt() override { ++Built; }
    void ShowCharts(const QString& routine) override {
        ++ShowCount;
        Routine = routine;
    }
    QWidget* ChartWindow() const override { return nullptr; }
    QWidget* MadeChartWindow() override { return nullptr; }
    void FreeCharts() override { ++Freed; }
    void ShowReport() override { ++Reports; }
    // Counted in Renewed, not in Renew. Each call returns a new recording whose canvas factory
    // builds a fresh TCanvas every time it is called.
    std::unique_ptr<TChartRecording> NewRecording() override {
        ++Renewed;
        return std::make_unique<TChartRecording>([] { return std::make_unique<TCanvas>(); }, 600);
    }
    std::string WriteHtmlPage(const TChartRecording& /*recording*/,
                              const std::vector<std::string>& parseErrors) override {
        // The recording is ignored. Each call overwrites the error lines kept from the previous
        // page, and every call returns the same file name.
        PageErrors = parseErrors;
        return "charts.html";
    }

    // Measures every text as a line of 6 units a character.
    struct TCanvas : IChartCanvas {
        int TextWidth(const std::string& text, bool) const override {
            // Counts bytes, not characters, and ignores the bold flag: "Begin" gives 5 × 6 = 30
            // units, while a character encoded in several UTF-8 bytes counts once per byte.
            return 6 * static_cast<int>(text.size());
        }
        int LineHeight() const override { return 12; }
        TTextSize WrappedTextSize(const std::string& text, int, bool) const override {
            // The width limit is ignored, so the text never wraps: "abc" gives {18, 12}, one line
            // the full width of the text.
            return {TextWidth(text, false), LineHeight()};
        }
    };
    // Counts the charts the engine adds.
    struct TSink : IChartSink {
        TChartBlockId AddChart(const std::string& name) override;
        std::vector<std::string> Charts;
    } Sink;
    int Renewed = 0;
    int ShowCount = 0;
    int Built = 0;
    int Freed = 0;
    int Reports = 0;
    QString Routine;
    std::vector<std::string> PageErrors;  // the error lines the last page was given
    QString File;
    // A negative age means nothing has been remembered yet; Remember overwrites both fields
    // together.
    qint64 Age = -1;
};

class TFakeLearnCasesDialog : public ILearnCasesDialog {
  public:
    void ShowLearned(const std::vector<std::pair<std::string, std::string>>& spellings) override {
        // One entry per call, so repeated calls with the same spellings show up as separate
        // entries.
        Shown.push_back(spellings);
    }
    std::vector<std::vector<std::pair<std::string, std::string>>> Shown;
};
