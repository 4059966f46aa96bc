#pragma once
// The model of a UML class chart without widgets: class boxes (bounds, name,
// source file, member lines, the boxes it has fields of) and the lines
// between them (inheritance with an arrow head, "HAS" dash-dot), with the
// routing of a line between its two boxes, the hit test of a click, the
// automatic arrangement and the removal of boxes.
//
// Contract: boxes and lines are owned by the model and keep their addresses
// until removed; a removed box takes its lines, its place in every other
// box's HasList and its selection with it. The IUmlChart ids handed out while
// a symbol tree is exported are indices into Classes(), valid until a box is
// removed. Every change of a box's bounds and every new box calls
// OnLayoutChanged, so the owner can mark the chart modified.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/symbols/SymbolUmlExport.h"

constexpr int UmlDefaultBoxSize = 150;

struct TUmlClass {
    int Left = 0;
    int Top = 0;
    int Width = UmlDefaultBoxSize;
    int Height = UmlDefaultBoxSize;
    std::string Name;
    // Empty for a class whose source is unknown.
    std::string FileName;
    // Field names, the separator "-", method names followed by "()".
    std::vector<std::string> Members;
    // The boxes of the types this class has fields of; not owned.
    std::vector<TUmlClass*> HasList;
    bool Selected = false;
};

enum class TUmlLineKind : std::uint8_t { Inheritance = 0, Has = 1 };

struct TUmlConnection {
    int XEnds[2] = {0, 0};
    int YEnds[2] = {0, 0};
    // 1 .. 8: where the arrow head lies around the end point; 0 before routing.
    int ArrowDirection = 0;
    TUmlLineKind LineKind = TUmlLineKind::Inheritance;
    bool Highlighted = false;
    TUmlClass* FromClass = nullptr;
    TUmlClass* ToClass = nullptr;
};

// Where the 15 x 15 arrow head of direction 1 .. 8 stands, from the end point.
struct TArrowOffset {
    int DX;
    int DY;
};
TArrowOffset ArrowOffset(int direction);
constexpr int UmlArrowSize = 15;
// A click selects a line only this close to its drawn segment.
constexpr double UmlHitDistance = 9;

// Chooses the end points and arrow direction of `line` from its two boxes.
void RouteConnection(TUmlConnection& line);

class TUmlChartModel : public IUmlChart {
  public:
    TUmlChartModel() = default;
    TUmlChartModel(const TUmlChartModel&) = delete;
    TUmlChartModel& operator=(const TUmlChartModel&) = delete;
    // Takes the boxes and lines of `other`, which is left empty.
    void TakeFrom(TUmlChartModel& other);

    std::function<void()> OnLayoutChanged;

    const std::vector<std::unique_ptr<TUmlClass>>& Classes() const { return ClassList; }
    const std::vector<std::unique_ptr<TUmlConnection>>& Connections() const { return Lines; }

    // A new empty box at (0, 0), 150 x 150, at the end of the list.
    TUmlClass& CreateClass(const std::string& name, const std::string& file);
    // The box of `name` (without regard to case, the latest first), or a new one.
    TUmlClass& FindOrCreate(const std::string& name, const std::string& file);
    TUmlClass* Find(const std::string& name) const;
    TUmlConnection& Connect(TUmlClass& from, TUmlClass& to, TUmlLineKind kind);
    // A line with ends and direction as given (a loaded chart), not routed.
    TUmlConnection& AddLoadedConnection(const TUmlConnection& line);
    void AddFieldTo(TUmlClass& box, const std::string& field);
    void AddMethodTo(TUmlClass& box, const std::string& name);
    void AddHasRelationTo(TUmlClass& box, const std::string& typeName);

    // New bounds; the box's lines are rerouted.
    void SetBounds(TUmlClass& box, int left, int top, int width, int height);
    void SetDefaultSize(TUmlClass& box);
    // Room for every member line at `itemHeight` per line.
    void SetOptimalSize(TUmlClass& box, int itemHeight);
    // Rows one and a half box widths apart, wrapping at `clientWidth`.
    void AutoArrange(int clientWidth);
    void RerouteConnections(const TUmlClass* box = nullptr);

    // The lines drawn from or to `box`, all lines for nullptr.
    std::vector<TUmlConnection*> ConnectionsOf(const TUmlClass* box) const;
    void RemoveConnections(const TUmlClass* box);
    // The box goes with its lines and every reference to it.
    void RemoveClass(TUmlClass& box);
    void RemoveUnknownClasses();
    void Clear();

    // Deselects every line, then highlights the first line whose drawn segment
    // passes within UmlHitDistance of (x, y); that line, or nullptr.
    TUmlConnection* HitTestConnections(int x, int y);

    std::vector<TUmlClass*> SelectedClasses() const;
    void Select(TUmlClass& box, bool addToSelection);
    void SelectAll();
    void ClearSelection();

    // IUmlChart, for the export of a symbol tree.
    TUmlClassId FindOrCreateClass(const std::string& name, const std::string& unitFile) override;
    void AddAncestor(TUmlClassId box, TUmlClassId ancestor) override;
    void AddField(TUmlClassId box, const std::string& field) override;
    void AddMethod(TUmlClassId box, const std::string& name) override;
    void AddHasRelation(TUmlClassId box, const std::string& typeName) override;

  private:
    TUmlClassId IdOf(const TUmlClass& box) const;
    void LayoutChanged();

    std::vector<std::unique_ptr<TUmlClass>> ClassList;
    std::vector<std::unique_ptr<TUmlConnection>> Lines;
};

// The distance from (x, y) to the segment between (x0, y0) and (x1, y1).
double DistanceToSegment(double x, double y, double x0, double y0, double x1, double y1);
