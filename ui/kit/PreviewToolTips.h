#pragma once
// Tool tips on the pages of a print preview. The preview draws its pages as
// pictures in a graphics view, which knows nothing of the report's texts: a
// filter on the view maps the pointer to the page under it and to
// millimetres on that page, and asks the report's tool tips there.

class QPrintPreviewWidget;
class TReportToolTips;

// From now on a pointer resting on `preview` shows the tool tip of `tips` at
// that place. `dotsPerMm` is the resolution of the preview's printer, the
// unit of its pages; `tips` must outlive the preview.
void ShowReportToolTips(QPrintPreviewWidget& preview, const TReportToolTips& tips,
                        double dotsPerMm);
