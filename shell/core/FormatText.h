#pragma once
// Fills the catalogue's and word lists' texts, which are written with "%d" and
// "%s" (as in "Branch %d, %d times, %d milliseconds"): each "%d" or "%s" takes
// the next argument in turn, "%%" is one "%". A place without an argument is
// left as it stands, so a wrong text shows its gap instead of failing.

#include <QString>
#include <QStringList>

QString FormatText(const QString& pattern, const QStringList& arguments);
