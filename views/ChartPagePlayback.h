#pragma once
// The HTML page of a parse's charts (see ChartHtmlPage.h) written from a
// recording of the parse's chart calls, a chart at a time: each chart is
// built again on a board of its own, from its calls, with the line shifts
// and purpose texts of the whole parse, finished, drawn and written, and its
// blocks go before the next chart is built. The page is the one the charts
// of the parse built together would give: a continuation chart is named as
// it would have been among all charts (the names of the charts before it
// count), and each chart gets the purpose text of its place in the list of
// all charts.
//
// Where building the charts one at a time could differ from building them
// together (calls for a chart after a later one started, or a continuation
// chart that only finishing makes, which the list of all charts would show
// last), every chart is built at once on one board instead; the pictures
// written for the page so far are deleted.

#include <functional>
#include <string>
#include <vector>

#include <QDateTime>
#include <QImage>

class TChartRecording;
class TCompoundBlock;
class TTempFactory;

// How the page draws a chart (the recording measures them).
struct TChartPlayback {
    std::function<QImage(TCompoundBlock&)> Render;
};

// Writes the page into a new temporary ".html" file of `temps` and returns
// its name; throws std::runtime_error naming a file it cannot write.
std::string WritePlayedChartHtmlPage(TTempFactory& temps, const TChartRecording& recording,
                                     const TChartPlayback& playback, const QDateTime& generated,
                                     bool cgiMode, const std::vector<std::string>& parseErrors);
