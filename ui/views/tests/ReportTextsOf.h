#pragma once
// The texts a report's generated pages hold, band by band, read from the
// layout without painting.

#include <optional>
#include <string>

#include <QProcess>
#include <QStringList>

#include "reports/ReportGenerator.h"

inline QStringList TextsOf(const TReportDocument& document) {
    QStringList texts;
    for (const TReportPageLayout& page : document.Pages)
        for (const TPlacedBand& placed : page.Bands)
            for (const TReportItem& item : placed.Band->Items)
                if (const auto* text = std::get_if<TReportText>(&item)) texts.append(text->Text);
    return texts;
}

// The text of a PDF file as poppler's pdftotext reads it; nullopt when the
// tool is missing.
inline std::optional<QString> PdfText(const std::string& pdf) {
    QProcess text;
    text.start("pdftotext", {QString::fromStdString(pdf), "-"});
    if (!text.waitForFinished() || text.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(text.readAllStandardOutput());
}
