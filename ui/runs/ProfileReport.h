#pragma once
// `TRProfileReport`: the profile report: the percentages of the profile
// window's detail list as horizontal bars, top-down in the list's order, with
// the mean as a line, under the title "Profiler Results:" in the program's
// language ("Profiler-Ergebnisse:"; after a project is opened: "Project
// <name> - Profile") and with the project in every page's
// footer. Letter paper, portrait. The bars are cut across pages where they do
// not fit one. An empty list is not printed.

#include <QString>

#include "reports/Report.h"
#include "runs/ProfileDetail.h"

class QWidget;

// One bar: its name (at most 64 characters) and percentage.
struct TProfileBar {
    QString Name;
    int Percent = 0;
};

class TRProfileReport {
  public:
    TRProfileReport();

    void SetDataBase_to_Project(const std::string& projectFile);
    // Shows the report of `list` in the print preview; false (nothing shown)
    // when the list is empty: the caller tells the user so.
    bool PrintProfile(const TDetailList& list, QWidget* parent);

    // The report of `list`, for the preview, a printer or a PDF file.
    TReport MakeReport(const TDetailList& list) const;
    static std::vector<TProfileBar> Bars(const TDetailList& list);

    QString Title() const;
    QString Footer() const { return footer_; }

  private:
    QString title_;  // empty until a project names it
    QString footer_;
};

// The program's one profile report, made on first use.
TRProfileReport& RProfileReport();
