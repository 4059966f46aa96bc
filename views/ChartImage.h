#pragma once
// Draws one chart into an image, for the clipboard, the HTML page and the
// chart report. The chart is measured again with the image's font metrics
// while it is drawn; afterwards every block has exactly the geometry and the
// canvas it had before, also when painting throws (the exception then passes
// to the caller). No continuation chart is made while the chart is drawn.

#include <QFont>
#include <QImage>

#include "views/BranchInfo.h"
#include "views/ProfileAnnotation.h"

class TCompoundBlock;

// An image of the chart on white, as large as the chart measured with `font`
// (wider where its case columns need it) and one row taller.
QImage RenderChartToImage(TCompoundBlock& root, const QFont& font, const IBranchInfo& branches,
                          const TProfileTexts& texts = {});
