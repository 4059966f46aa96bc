#pragma once
// The word list of a report that is no window: its captions and messages by
// key, in the current language.

#include <functional>

#include <QObject>
#include <QString>

#include "reports/Report.h"
#include "reports/ReportBand.h"

#include "shell/core/FormTexts.h"

class TReportTexts {
  public:
    explicit TReportTexts(const QString& formName);
    QString Text(const QString& key) const { return Texts->GetText(key); }

  private:
    QObject Holder;
    TFormTexts* Texts;
};

// The program's stand-ins for the report fonts of the original platform.
QFont ReportSansFont(double points, bool bold = false, bool italic = false);

// The page footer of the project reports: a line on top, "Project " and the
// project file's path on the left, `pageWord` and the number on the right.
std::function<TReportBand(int page)> ProjectPageFooter(const QString& projectFile,
                                                       const QString& pageWord, double widthMm);

// An empty portrait Letter report named `title`, shown at `zoom` percent.
TReport LetterReport(const QString& title, int zoom);
