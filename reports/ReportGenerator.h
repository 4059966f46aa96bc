#pragma once
// Lays a report out into pages without drawing anything: which band stands on
// which page, at what height and how much of it shows. The renderer paints
// the result; tests read it directly.
//
// Every generation resets the row source first, so a preview and each later
// print show the same pages. A band that does not fit the room left goes to a
// new page; a band taller than a whole page body gets a page of its own and is
// clipped there, so a generation always ends.

#include <functional>
#include <memory>
#include <vector>

#include "reports/Report.h"

struct TPlacedBand {
    std::shared_ptr<const TReportBand> Band;
    double TopMm = 0;      // from the page's top edge
    double VisibleMm = 0;  // the band's height, or less where the page clips it
};

struct TReportPageLayout {
    int Number = 0;
    std::vector<TPlacedBand> Bands;
};

struct TReportDocument {
    TReportPageSetup Page;
    QString Title;
    double LeftMm = 0;   // where every band starts
    double WidthMm = 0;  // the printable width
    std::vector<TReportPageLayout> Pages;
};

// Called with the document and the index of a page as soon as that page is
// complete.
using TPageSink = std::function<void(const TReportDocument&, int)>;

class TReportGenerator {
  public:
    // The pages of `report`; none when its row source is empty.
    static TReportDocument Generate(const TReport& report);
    // Generates the pages one after the other and hands each to `sink` as
    // soon as it is complete; its bands are let go afterwards, so a long
    // report with pictures never holds more than one page of them. Answers
    // the number of pages (0 for an empty report, and `sink` is not called).
    static int Stream(const TReport& report, const TPageSink& sink);
};
