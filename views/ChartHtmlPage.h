#pragma once
// The HTML page of all charts of a file: two heading lines, then per chart its
// name, its description and its image as a JPEG (quality 80, from a grey copy
// of the rendering; a picture longer than JPEG allows, 65,500 pixels, as a
// PNG). Names and descriptions are the user's text and are
// escaped (&, <, >, "); the page keeps its open end (no closing tags).
// When the parse met syntax errors, the page says so under its heading and
// lists the errors (escaped) before the charts that were still built, so a
// caller never takes the page of a broken file for the whole file's charts.
//
// Image references are "file://" URLs of the absolute path, or, in CGI mode,
// "/wickam/tmp/" and the bare file name. Every file is a new temporary file of
// the factory. A file that cannot be written throws std::runtime_error naming it.

#include <functional>
#include <string>
#include <vector>

#include <QDateTime>
#include <QImage>

class TTempFactory;

// One chart as the page shows it; `Render` draws it when its turn comes.
struct THtmlChart {
    std::string Name;
    std::string Description;
    std::function<QImage()> Render;
};

// The page's first lines: its heading, generated at `generated`, and the
// parse's errors when there are any.
std::vector<std::string> ChartHtmlHeading(const QDateTime& generated,
                                          const std::vector<std::string>& parseErrors);
// The lines of one chart, its picture written through `temps`.
std::vector<std::string> ChartHtmlEntry(TTempFactory& temps, const std::string& name,
                                        const std::string& description, const QImage& picture,
                                        bool cgiMode);

// The page's lines (without line ends) for `charts`, whose images are written
// through `temps`; `generated` is the time shown in the second line;
// `parseErrors` are the error lines of the parse that built the charts.
std::vector<std::string> ChartHtmlLines(TTempFactory& temps, const std::vector<THtmlChart>& charts,
                                        const QDateTime& generated, bool cgiMode,
                                        const std::vector<std::string>& parseErrors = {});

// Writes the page into a new temporary ".html" file and returns its name.
std::string WriteChartHtmlPage(TTempFactory& temps, const std::vector<THtmlChart>& charts,
                               const QDateTime& generated, bool cgiMode,
                               const std::vector<std::string>& parseErrors = {});
