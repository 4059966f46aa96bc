#pragma once
// Turns the small RTF subset of the tutorial pages into HTML for a read-only
// text box: paragraphs (\par), bold (\b, \b0, \plain), the escapes \\ \{ \}
// and \'hh (Windows-1252 bytes). Font and colour tables and every other
// control word are dropped, so that text never shows RTF syntax.

#include <QString>

QString RtfToHtml(const QString& rtf);
