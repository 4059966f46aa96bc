#pragma once
// Where the chart report cuts a chart that does not fit the room left on a
// page. A pure function on the chart's monochrome image, in pixels.
//
// A chart is cut at a horizontal rule (a row at least four fifths black, counted
// in groups of 8 pixels), searched upwards from the last row that fits; the
// rule row is printed again at the top of the next part. Every slice makes
// progress: on a fresh page without a rule the chart is cut at the last row
// that fits; a heading that does not fit at a page's foot moves to the next
// page, and the chart is cut there.

#include <QImage>

// The decision for one detail band.
struct TChartSlice {
    bool NextPage = false;   // nothing goes on this page: try again on a fresh one
    int FirstRow = 0;        // first image row of the slice
    int RowCount = 0;        // rows of the slice; a continued one ends with the cut row
    bool Continued = false;  // rows are left: the next slice starts at the cut row
};

// The row is a horizontal rule: at least four fifths of its full 8-pixel
// groups are entirely black (dark). A row narrower than 8 pixels never is.
bool IsHorizontalRule(const QImage& image, int row);

// The slice of `image` from `firstRow` on for a band with `headingHeight`
// above the image and `trailerHeight` below it (the gap, or the
// "(continued on next page)" line), in `room` pixels; `freshPage` when no band
// stands on the page yet.
TChartSlice NextChartSlice(const QImage& image, int firstRow, int headingHeight, int trailerHeight,
                           int room, bool freshPage);
