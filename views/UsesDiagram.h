#pragma once
// The rows of the uses diagram ("Unit Overview"): the project file at the
// top, the units its uses clause names one level below, their units below
// them, and so on. A unit is expanded only where it is first met; every later
// row of it points to the number of that first row. Units of an
// implementation uses clause are marked italic; excluded units are left out.
//
// Contract: Build scans with TUsesScanner from the project file's folder and
// keeps the rows until a build with another file or flag; the same file and
// flag again answers false and keeps the rows without scanning. There is no
// row limit. Rows deeper than level 11 are not produced: a row of level 11 is
// kept but not expanded. Numbers run 1, 2, 3 ... from the top over the rows
// that are pointed to.

#include <string>
#include <vector>

struct TUsesRow {
    int Level = 0;
    // The unit's name: a uses entry that names a file ("in '...'") shows the
    // file's unit name, not its path; row 0 is the project file's name.
    std::string Name;
    // The unit's file with its folder: the file its expansion read, else the
    // file its uses entry names, else (a row pointing elsewhere) the file of
    // the row it points to; empty when none is known.
    std::string Path = {};
    bool Italic = false;  // named in an implementation uses clause
    // The number printed beside this row (0: none) and, for a row that only
    // points to another one, that row's number (0: none).
    int Number = 0;
    int Target = 0;
};

constexpr int UsesDiagramDeepestLevel = 11;

class TUsesDiagram {
  public:
    // " name " lower case, as the "ExcludeUnits" setting holds them.
    std::string ExcludeUnits;

    // Builds the rows of `projectFile`; false when the last rows were kept.
    bool Build(const std::string& projectFile, bool withImplementation);
    const std::vector<TUsesRow>& Rows() const { return RowList; }
    // The text of a row as the diagram keeps it, "*" for italic, "<n" for
    // its target: what tests and the report compare.
    static std::string RowText(const TUsesRow& row);

  private:
    std::vector<TUsesRow> RowList;
    std::string LastFile;
    bool LastFlag = false;
    bool Scanned = false;
};

// The picture of one detail band of the uses diagram, in band units (the
// band is BandHeight high); text widths come from the caller's font.
struct TUsesBandLayout {
    static constexpr int BandHeight = 56;
    static constexpr int BoxTop = 13;
    static constexpr int BoxHeight = 30;
    static constexpr int LevelStep = 50;
    static constexpr int Columns = 10;

    int BoxLeft = 0;
    int BoxWidth = 0;
    int NameLeft = 0;
    int ConnectorLeft = 0;
    int ConnectorWidth = 0;  // 0 at level 0
    int ConnectorTop = 0;
    // Per column 1 .. 10: its x and its height from the band's top (0: none).
    int ColumnLeft[Columns] = {};
    int ColumnHeight[Columns] = {};
    bool HasTarget = false;
    int ArrowLineLeft = 0;  // the line out of the box to the arrow
};

// The layout of every row, `nameWidth` giving the width of a row's name.
template <typename WidthOf>
std::vector<TUsesBandLayout> LayoutUsesBands(const std::vector<TUsesRow>& rows, WidthOf nameWidth);

// Internals of LayoutUsesBands that need no text width.
void LayoutUsesColumns(const std::vector<TUsesRow>& rows, std::vector<TUsesBandLayout>& bands);

template <typename WidthOf>
std::vector<TUsesBandLayout> LayoutUsesBands(const std::vector<TUsesRow>& rows, WidthOf nameWidth) {
    std::vector<TUsesBandLayout> bands(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        TUsesBandLayout& band = bands[index];
        const TUsesRow& row = rows[index];
        band.BoxLeft = row.Level * TUsesBandLayout::LevelStep;
        band.BoxWidth = nameWidth(row) + 20;
        band.NameLeft = band.BoxLeft + 10;
        band.ConnectorTop = TUsesBandLayout::BoxTop + TUsesBandLayout::BoxHeight / 2;
        if (row.Level > 0) {
            band.ConnectorLeft = band.BoxLeft - 40;
            band.ConnectorWidth = 40;
        }
        band.HasTarget = row.Target != 0;
        band.ArrowLineLeft = band.BoxLeft + band.BoxWidth;
    }
    LayoutUsesColumns(rows, bands);
    return bands;
}
