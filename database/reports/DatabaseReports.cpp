/*
 * Builds the database's printed reports as descriptions for the report module. Each public
 * function measures its columns with Spread against a probe's printable width, wraps title, column
 * headers and a page-numbered footer with Frame, and sets Rows to a row source. The list reports
 * build every band up front into a TBandRows. The project details report hands its units to
 * TDetailsRows, which reads each unit file's header block through RoutineSummaryLines only when
 * the next row is asked for. Both sources restart at the first row on Reset, so one TReport can be
 * generated repeatedly.
 */
#include "database/reports/DatabaseReports.h"

#include "reports/ReportOutput.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

namespace {

// Height in mm of an ordinary row band; BugReport also uses it as the offset at which a memo
// starts under its row.
constexpr double kLineMm = 5.5;

QFont TitleFont() {
    QFont font("Arial", 16, QFont::Bold, true);
    return font;
}

QFont BodyFont(bool bold = false) {
    return QFont("Arial", 9, bold ? QFont::Bold : QFont::Normal);
}

bool German(TReportLanguage language) {
    return language == TReportLanguage::German;
}

// Columns as left positions and widths in mm across the printable width.
struct TColumns {
    std::vector<double> Left;
    std::vector<double> Width;
};

// Each column gets width times its share of the sum of shares, and starts where the previous
// column ends. Example: shares {22, 20, 58} over 200 mm give widths 44, 40 and 116 at lefts 0, 44
// and 84.
TColumns Spread(const std::vector<double>& shares, double width) {
    TColumns columns;
    double total = 0;
    for (const double share : shares)
        total += share;
    double left = 0;
    for (const double share : shares) {
        columns.Left.push_back(left);
        columns.Width.push_back(width * share / total);
        left += width * share / total;
    }
    return columns;
}

// Places one text per cell at its column, 1 mm narrower than the column to leave a gap. Cells
// beyond the column count are dropped, and columns without a cell stay blank.
TReportBand RowBand(const TColumns& columns, const QStringList& cells, const QFont& font,
                    double height = kLineMm) {
    TReportBand band;
    band.HeightMm = height;
    for (qsizetype i = 0; i < cells.size() && i < static_cast<qsizetype>(columns.Left.size());
         ++i) {
        const auto c = static_cast<std::size_t>(i);
        band.AddText(columns.Left[c], 0, columns.Width[c] - 1, height, cells[i], font);
    }
    return band;
}

// The rows of a list report, handed out from the first again at every Reset.
class TBandRows : public IReportRowSource {
  public:
    explicit TBandRows(std::vector<TReportBand> bands) : bands_(std::move(bands)) {}
    void Reset() override { next_ = 0; }
    bool IsEmpty() const override { return bands_.empty(); }
    // The room argument is ignored. Bands come out in stored order, and nullopt ends the run until
    // Reset sets the index back to zero.
    std::optional<TReportBand> Next(const TReportRoom&) override {
        if (next_ >= bands_.size()) return std::nullopt;
        return bands_[next_++];
    }

  private:
    std::vector<TReportBand> bands_;
    std::size_t next_ = 0;
};

// Title, column headers and footer shared by every database report.
TReport Frame(const QString& title, const std::string& projectFile, QPageSize::PageSizeId paper,
              const TColumns& columns, const QStringList& headers, TReportLanguage language) {
    TReport report;
    report.Title = title;
    report.Page.Paper = paper;
    // Read only after the paper is set, like the probes the callers use to measure their columns.
    const double width = report.PrintableWidthMm();
    TReportBand titleBand;
    titleBand.HeightMm = 14;
    TReportText titleText{QRectF(0, 0, width, 12), title, TitleFont(), QColor(Qt::darkBlue)};
    titleBand.Add(titleText);
    report.TitleBand = titleBand;
    // Headers use a bold 7 mm band with a full-width rule at 6.5 mm under the text.
    TReportBand header = RowBand(columns, headers, BodyFont(true), 7);
    header.Add(TReportLine{QPointF(0, 6.5), QPointF(width, 6.5)});
    report.ColumnHeader = header;
    const QString footer = ProjectReportFooter(projectFile);
    const QString page = German(language) ? "Seite" : "Page";
    // The lambda captures the footer text, the page word and the width by value, so it stays valid
    // after Frame returns. For each page number it builds a new 8 mm band: the footer fills the
    // left width minus 30 mm, and "Page n" is right-aligned in the last 30 mm.
    report.PageFooter = [footer, page, width](int number) {
        TReportBand band;
        band.HeightMm = 8;
        band.Add(TReportLine{QPointF(0, 1), QPointF(width, 1)});
        band.AddText(0, 2, width - 30, 5, footer, BodyFont());
        band.AddText(width - 30, 2, 30, 5, page + " " + QString::number(number), BodyFont(),
                     Qt::AlignRight | Qt::AlignVCenter);
        return band;
    };
    return report;
}

// Integer fields become decimal text and string fields are converted; any other alternative of the
// variant gives an empty string.
QString Cell(const TRecord& row, const char* column) {
    const TFieldValue& value = row.value(column);
    if (const auto* number = std::get_if<std::int64_t>(&value)) return QString::number(*number);
    if (const auto* text = std::get_if<std::string>(&value)) return QString::fromStdString(*text);
    return {};
}

// Rough height of `text` wrapped into `widthMm` at the body font.
double WrappedHeight(const QString& text, double widthMm) {
    // Assumes about 1.9 mm per character, with at least 20 characters per line. Each
    // newline-separated paragraph counts as at least one line, at 4.2 mm per line plus 1.5 mm.
    // Example: at 116 mm, 61 characters fit per line; a 130-character paragraph takes (130+60)/61
    // = 3 lines, which gives 14.1 mm.
    const int perLine = std::max(20, static_cast<int>(widthMm / 1.9));
    int lines = 0;
    for (const QString& paragraph : text.split(u'\n'))
        lines += std::max<qsizetype>(1, (paragraph.size() + perLine - 1) / perLine);
    return lines * 4.2 + 1.5;
}

QString Trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed();
}

// Splits at the first blank: the head, and the rest without leading blanks.
std::pair<QString, QString> SplitAtBlank(const QString& text) {
    // Example: "Open 12% 3" gives "Open" and "12% 3". Text without a blank is returned whole as
    // the head, with an empty rest.
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0) return {text, {}};
    return {text.left(blank), text.mid(blank + 1).trimmed()};
}

// The project details rows, produced one at a time as the report asks.
class TDetailsRows : public IReportRowSource {
  public:
    TDetailsRows(std::vector<TDetailsUnit> units, TColumns columns, std::function<void()> missing)
        : units_(std::move(units)), columns_(std::move(columns)), missing_(std::move(missing)) {}
    void Reset() override {
        unitIndex_ = 0;
        pending_.clear();
        warnMissing_ = true;
    }
    bool IsEmpty() const override { return units_.empty(); }
    // Routine lines still pending from the current unit are drained first, one band each, before
    // the next unit row. Each line is split on its first two blanks, so "Checkout 25% 7" gives
    // "Checkout", "25%" and "7". The first column is shifted 8 mm right so routines sit under
    // their unit.
    std::optional<TReportBand> Next(const TReportRoom&) override {
        if (!pending_.empty()) {
            const auto [name, rest] = SplitAtBlank(pending_.front());
            pending_.erase(pending_.begin());
            const auto [second, third] = SplitAtBlank(rest);
            TColumns indented = columns_;
            indented.Left[0] += 8;
            indented.Width[0] -= 8;
            return RowBand(indented, {name, second, third}, BodyFont());
        }
        if (unitIndex_ >= units_.size()) return std::nullopt;
        const TDetailsUnit& unit = units_[unitIndex_++];
        // The unit file is read only when its unit row is produced, so each generation reads each
        // file once.
        const auto lines = RoutineSummaryLines(unit.File);
        if (lines)
            for (const std::string& line : *lines)
                pending_.push_back(Trimmed(line));
        // Fires only when the file opened but gave no summary lines. An unreadable file gives
        // nullopt, so its unit row appears without a warning. warnMissing_ limits the callback to
        // the first such unit, and Reset rearms it for the next generation.
        if (pending_.empty() && lines && warnMissing_) {
            warnMissing_ = false;
            if (missing_) missing_();
        }
        // The bold 8 mm unit row is returned before any of its routine rows, which the following
        // calls drain from pending_.
        return RowBand(columns_, {unit.Caption}, BodyFont(true), 8);
    }

  private:
    std::vector<TDetailsUnit> units_;
    TColumns columns_;
    // May be empty; it is checked before being called.
    std::function<void()> missing_;
    std::size_t unitIndex_ = 0;
    std::vector<QString> pending_;
    bool warnMissing_ = true;
};

}  // namespace

TReport BugReport(const std::vector<TRecord>& bugs, const std::string& projectFile, bool details,
                  TReportLanguage language) {
    const bool german = German(language);
    // The details flag chooses only the title suffix here; below, it also decides whether memos
    // are printed.
    const QString title = details ? ProjectReportTitle(projectFile, " - Bug/ Features Details")
                                  : ProjectReportTitle(projectFile, " - Bug/ Features Overview");
    TReport probe;
    const TColumns columns = Spread({22, 20, 58}, probe.PrintableWidthMm());
    const QStringList headers = german ? QStringList{"Gemeldet", "Status", "Beschreibung"}
                                       : QStringList{"Reported", "Status", "Description"};
    TReport report = Frame(title, projectFile, QPageSize::Letter, columns, headers, language);
    std::vector<TReportBand> bands;
    for (const TRecord& bug : bugs) {
        // The date cell is cut to its first 10 characters, so "2024-05-17 00:00:00" prints as
        // "2024-05-17".
        TReportBand band = RowBand(
            columns,
            {Cell(bug, "ReportedDate").left(10), Cell(bug, "Status"), Cell(bug, "Description")},
            BodyFont());
        const QString memo = Cell(bug, "Report");
        // The memo goes into the description column below the 5.5 mm row line, top-aligned and
        // word-wrapped. The band grows by the estimated height, so in the details report each
        // bug's band is as tall as its memo needs.
        if (details && !memo.isEmpty()) {
            const double height = WrappedHeight(memo, columns.Width[2]);
            TReportText text{QRectF(columns.Left[2], kLineMm, columns.Width[2] - 1, height), memo,
                             BodyFont()};
            text.Alignment = Qt::AlignLeft | Qt::AlignTop;
            text.WordWrap = true;
            band.Add(text);
            band.HeightMm += height;
        }
        bands.push_back(band);
    }
    // The bands are built once; the row source hands out the same bands again after every Reset.
    report.Rows = std::make_shared<TBandRows>(std::move(bands));
    return report;
}

TReport ProjectsOverviewReport(const std::vector<TRecord>& units, const std::string& projectFile,
                               TReportLanguage language) {
    const bool german = German(language);
    TReport probe;
    // The probe's paper is set to A4 so the column widths match the A4 frame below.
    probe.Page.Paper = QPageSize::A4;
    // One 30-share name column and five 14-share number columns, 100 shares in all.
    const TColumns columns = Spread({30, 14, 14, 14, 14, 14}, probe.PrintableWidthMm());
    const QStringList headers =
        german ? QStringList{"Unit Name",     "Anzahl Zeilen", "Komplexität",
                             "max. Schacht.", "Anz. Funkt.",   "größte Proc."}
               : QStringList{"Unit Name",    "Lines Of Code",  "Complexity",
                             "max. Nesting", "# of Functions", "max. Procedure"};
    TReport report = Frame(ProjectReportTitle(projectFile, " - Overview"), projectFile,
                           QPageSize::A4, columns, headers, language);
    std::vector<TReportBand> bands;
    for (const TRecord& unit : units)
        bands.push_back(
            RowBand(columns,
                    {Cell(unit, "UnitName"), Cell(unit, "NumCode"), Cell(unit, "CyclComp"),
                     Cell(unit, "Nesting"), Cell(unit, "NumProc"), Cell(unit, "MaxProc")},
                    BodyFont()));
    report.Rows = std::make_shared<TBandRows>(std::move(bands));
    return report;
}

TReport TableUsageReport(const std::vector<TTableUsageRow>& rows, const std::string& projectFile,
                         TReportLanguage language) {
    const bool german = German(language);
    TReport probe;
    const TColumns columns = Spread({30, 55, 15}, probe.PrintableWidthMm());
    const QStringList headers =
        german ? QStringList{"Tabellenname", "Benutzt in Datei", "Zeilennummer"}
               : QStringList{"Tablename", "Used in File", "Line Number"};
    TReport report = Frame(ProjectReportTitle(projectFile, " - Table Usage Overview"), projectFile,
                           QPageSize::Letter, columns, headers, language);
    std::vector<TReportBand> bands;
    for (const TTableUsageRow& row : rows)
        bands.push_back(RowBand(columns, {row.Table, row.File, row.Line}, BodyFont()));
    report.Rows = std::make_shared<TBandRows>(std::move(bands));
    return report;
}

TReport ProjectDetailsReport(const std::vector<TDetailsUnit>& units, const std::string& projectFile,
                             std::function<void()> missingHeader, TReportLanguage language) {
    const bool german = German(language);
    TReport probe;
    probe.Page.Paper = QPageSize::A4;
    const TColumns columns = Spread({60, 20, 20}, probe.PrintableWidthMm());
    const QStringList headers = german ? QStringList{"Unit/ Funktion", "% Kommentar", "Komplexität"}
                                       : QStringList{"Unit/ Function", "% Comments", "McCabe"};
    // The title is built from the file name alone. Example: "/work/demo/Shop.dpr" gives "Project
    // Details Shop.dpr".
    TReport report =
        Frame("Project Details " + QFileInfo(QString::fromStdString(projectFile)).fileName(),
              projectFile, QPageSize::A4, columns, headers, language);
    // The units are handed to the row source, which builds its rows lazily, one per request.
    report.Rows = std::make_shared<TDetailsRows>(units, columns, std::move(missingHeader));
    return report;
}

// Returns an empty vector, not nullopt, when no block is found in the window. The opening line is
// consumed by the first loop, so the dashed separator must be on a later line. Without a separator
// the skip loop reaches the end and nothing is collected. Without a closing marker, every line up
// to the end of the file is kept.
std::optional<std::vector<std::string>> RoutineSummaryLines(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
    QTextStream in(&file);
    std::vector<std::string> lines;
    bool inBlock = false;
    // The window counts reads. After 100 filler lines the block line is the 101st read and is
    // found; after 101 filler lines the limit is used up.
    for (int read = 0; read < 101 && !in.atEnd(); ++read) {
        if (in.readLine().startsWith("{wk--")) {
            inBlock = true;
            break;
        }
    }
    if (!inBlock) return lines;
    QString last;
    while (!in.atEnd()) {
        last = in.readLine();
        if (last.trimmed().startsWith("-----")) break;
    }
    // Starts with `last` holding the separator line. Collection stops once a collected line
    // contains the closing marker, and that line is then removed below.
    while (!last.contains("--wk}") && !in.atEnd()) {
        last = in.readLine();
        lines.push_back(last.trimmed().toStdString());
    }
    // The closing line of the block carries no routine.
    if (!lines.empty() && QString::fromStdString(lines.back()).contains("--wk}")) lines.pop_back();
    return lines;
}
