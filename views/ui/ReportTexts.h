#pragma once
// The word list of a report that is no window: its captions and messages by
// key, in the current language.

#include <QObject>
#include <QString>

#include "FormTexts.h"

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
