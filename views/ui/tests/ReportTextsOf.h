#pragma once
// The texts a report's generated pages hold, band by band, read from the
// layout without painting.

#include <QStringList>

#include "ReportGenerator.h"

inline QStringList TextsOf(const TReportDocument& document) {
    QStringList texts;
    for (const TReportPageLayout& page : document.Pages)
        for (const TPlacedBand& placed : page.Bands)
            for (const TReportItem& item : placed.Band->Items)
                if (const auto* text = std::get_if<TReportText>(&item)) texts.append(text->Text);
    return texts;
}
