#pragma once
// One box of a Nassi-Shneiderman structure chart: a plain statement, and the
// base of every other block kind.
//
// A block knows its geometry relative to the block that contains it, its
// text, the output line it was created on and the canvas it measures with.
// Widths flow down (a container's width step sets its children's widths) and
// heights flow up (a child's height step lays its container out again); every
// setter that changes a size re-runs the affected layouts at once. The
// board (TChartBoard) owns every block; blocks refer to each other by plain
// pointers and are never freed one by one.
//
// SetWidth, SetHeight and UpdateLayout pass a depth guard of the board: a
// layout recursion deeper than the guard allows stops there instead of
// overflowing the stack (the chart is then laid out only partly).

#include <string>
#include <vector>

class IChartCanvas;
class TChartBoard;

enum class TNassiKind { Plain, Compound, IfThen, While, With, For, Repeat, Try, Case };

// Constants of the chart layout, in canvas units.
namespace NassiLayout {
inline constexpr int kMinHeight = 10;        // smaller heights are ignored
inline constexpr int kMinPlainWidth = 20;    // a plain block ignores narrower widths
inline constexpr int kTextInset = 4;         // on each side of a text area
inline constexpr int kMeasureBottom = 9999;  // bottom of the measuring rectangle
inline constexpr int kIndent = 20;           // left offset of loop bodies and try parts
inline constexpr int kEmptyElseColumn = 20;  // right of a then part without else
inline constexpr int kIfFallbackMargin = 60;
inline constexpr int kCaseBand = 10;  // sloped band below a case header
inline constexpr int kNarrowCaseColumn = 60;
inline constexpr int kUnboundedColumn = 999999;
inline constexpr int kMinWidthMargin = 20;
inline constexpr int kMinHeightMargin = 10;
// A branch of an if or case block is at least this many line heights wide,
// so that even an empty branch reads as a column and not as a sliver.
inline constexpr int kReadableBranchLines = 3;
// Room kept between a text and a sloped line, across and down.
inline constexpr int kLineClearance = 3;
}  // namespace NassiLayout

// The sizes of a block, saved and restored as a whole while a chart is drawn
// on another canvas.
struct TBlockGeometry {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int HeaderHeight = 0;  // header band of the kinds that have one, else 0
    int LabelHeight = 0;   // label row of a case block, else 0
    bool operator==(const TBlockGeometry&) const = default;
};

class TNassiBlock {
  public:
    // `container` is the block this one lies in, or null for a chart root
    // (which lies on the board). Width, canvas and owner name come from the
    // container; the line comes from the board's line source (-1 outside a parse).
    TNassiBlock(TChartBoard& board, TNassiBlock* container);
    virtual ~TNassiBlock() = default;
    TNassiBlock(const TNassiBlock&) = delete;
    TNassiBlock& operator=(const TNassiBlock&) = delete;

    virtual TNassiKind Kind() const { return TNassiKind::Plain; }
    // True for a block that stands in for a sequence moved into a continuation chart.
    virtual bool IsReference() const { return false; }

    // --- Geometry -------------------------------------------------------
    int Left() const { return Geo.Left; }
    int Top() const { return Geo.Top; }
    int Width() const { return Geo.Width; }
    int Height() const { return Geo.Height; }
    int HeaderHeight() const { return Geo.HeaderHeight; }
    int LabelHeight() const { return Geo.LabelHeight; }
    // Left and Top in the coordinates of the chart root's container.
    int AbsLeft() const;
    int AbsTop() const;
    void SetLeft(int value) { Geo.Left = value; }
    // A negative value is ignored.
    void SetTop(int value);

    // A negative value stores its absolute value and lays the block out again
    // even when the width stays the same.
    void SetWidth(int value);
    void SetHeight(int value);
    void UpdateLayout();
    // Re-measures the header text, then lays the block out.
    virtual void UpdateHeader() { UpdateLayout(); }
    // Lays out this block and every block it lies in, bottom to top.
    void RecalcUpward();
    virtual void ReplaceChild(TNassiBlock* /*old*/, TNassiBlock* /*replacement*/) {}
    // Smallest size that shows the block.
    virtual int MinWidth() const;
    // Narrowest width of a branch of an if or case block on this canvas.
    int MinBranchWidth() const;
    virtual int MinHeight() const;
    // The child blocks in walk order (missing parts left out).
    virtual void AppendChildren(std::vector<TNassiBlock*>& /*out*/) const {}

    TBlockGeometry Geometry() const { return Geo; }
    virtual void RestoreGeometry(const TBlockGeometry& geometry) { Geo = geometry; }
    // Stores a height without any layout (a container shrinking its parts).
    void StoreHeight(int value) { Geo.Height = value; }

    // --- Text and identity ----------------------------------------------
    // Appends to the statement text and lays the block out.
    void AddText(const std::string& text);
    const std::string& Text() const { return StatementText; }
    // Replaces the text without a new layout (relabelling a link box).
    void ReplaceText(const std::string& text) { StatementText = text; }

    int LineBase() const { return FirstLine; }
    int LineOffset() const { return Offset; }
    void ShiftLine(int delta) { Offset += delta; }
    int LineNumber() const { return FirstLine + Offset; }

    // Null when the block is a chart root lying on the board.
    TNassiBlock* Container() const { return Outer; }
    void SetContainer(TNassiBlock* container) { Outer = container; }
    TChartBoard& Board() const { return Host; }
    IChartCanvas& Canvas() const { return *Surface; }
    void SetCanvas(IChartCanvas& canvas) { Surface = &canvas; }

    // Name of the chart the block belongs to: the name its chart root holds
    // (kept once, on the root, not in every block).
    const std::string& OwnerName() const;

  protected:
    virtual void ApplyWidth(int value);
    virtual void ApplyHeight(int value);
    virtual void Layout();
    // Run by RecalcUpward on each block before its layout.
    virtual void PrepareRecalc() {}

    // Height of `text` (bold when `bold`) word-wrapped in the text area behind the bold `title`,
    // plus the insets. An empty text counts as one line.
    int MeasureText(const std::string& title, const std::string& text, bool bold = false) const;
    // Tells the container that this block changed size, then lays the
    // container out, when the container is a block.
    void LayoutContainer();
    // A child of this block changed size (before the layout that follows).
    virtual void ChildResized(const TNassiBlock& /*child*/) {}

    TBlockGeometry Geo;

  private:
    TChartBoard& Host;
    TNassiBlock* Outer;
    IChartCanvas* Surface;
    std::string StatementText;
    int FirstLine;
    int Offset = 0;
};
