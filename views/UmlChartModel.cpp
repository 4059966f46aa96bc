/*
 * Holds the chart's class boxes and connection lines, each owned through a vector of unique_ptr,
 * while lines and has-lists refer to boxes by raw pointer. Moving or resizing a box goes through
 * SetBounds, which calls OnLayoutChanged and reroutes the lines touching that box. RouteConnection
 * takes line ends from the box edges and an arrow direction from the boxes' relative places. The
 * id-based methods treat an id as a box's current index in ClassList, which RemoveClass shifts for
 * every later box.
 */
#include "views/UmlChartModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Utilities.h"

namespace {

constexpr int kSameColumnOrRow = 20;
constexpr int kMemberListTop = 25;
constexpr int kNameLabelTop = 6;
constexpr int kMemberListBottomGap = 4;
const std::string kSeparator = "-";

int ChooseDirection(const TUmlClass& from, const TUmlClass& to) {
    // Lefts within 20 count as one column: 3 when the target is above, else 7. Otherwise, to the
    // right gives 1 (same row), 2 (above) or 8 (below), and to the left gives 5, 4 or 6. Example:
    // from (100,100) to (300,50) gives 2.
    if (std::abs(from.Left - to.Left) < kSameColumnOrRow) return from.Top > to.Top ? 3 : 7;
    const bool sameRow = std::abs(from.Top - to.Top) < kSameColumnOrRow;
    if (to.Left > from.Left) return sameRow ? 1 : (to.Top < from.Top ? 2 : 8);
    return sameRow ? 5 : (to.Top < from.Top ? 4 : 6);
}

template <typename List, typename Item>
void EraseValue(List& list, const Item& item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

TArrowOffset ArrowOffset(int direction) {
    // Indexed by direction 1 to 8; entry 0 and any out-of-range direction give no offset.
    static constexpr TArrowOffset kOffsets[] = {{0, 0},  {-15, -7}, {-15, 0},  {-7, 0},   {0, 0},
                                                {0, -7}, {0, -15},  {-7, -15}, {-15, -15}};
    return direction >= 1 && direction <= 8 ? kOffsets[direction] : TArrowOffset{0, 0};
}

void RouteConnection(TUmlConnection& line) {
    if (!line.FromClass || !line.ToClass) return;
    const TUmlClass& f = *line.FromClass;
    const TUmlClass& t = *line.ToClass;
    line.ArrowDirection = ChooseDirection(f, t);
    // The bottom-edge and right-edge differences choose the axis. Example: boxes of 100 at (0,0)
    // and (0,300) give dv 300 and dh 0, so the line runs vertically at x 50 from y 100 to y 300.
    const int dv = std::abs((f.Top + f.Height) - (t.Top + t.Height));
    const int dh = std::abs((f.Left + f.Width) - (t.Left + t.Width));
    if (dv > dh) {
        line.XEnds[0] = f.Left + f.Width / 2;
        line.XEnds[1] = t.Left + t.Width / 2;
        if (f.Top > t.Top) {
            line.YEnds[0] = f.Top;
            line.YEnds[1] = t.Top + t.Height;
        } else {
            line.YEnds[0] = f.Top + f.Height;
            line.YEnds[1] = t.Top;
        }
        return;
    }
    // Ties (dv equal to dh) take the horizontal route, joining the side edges at mid-height.
    line.YEnds[0] = f.Top + f.Height / 2;
    line.YEnds[1] = t.Top + t.Height / 2;
    if (t.Left > f.Left) {
        line.XEnds[0] = f.Left + f.Width;
        line.XEnds[1] = t.Left;
    } else {
        line.XEnds[0] = f.Left;
        line.XEnds[1] = t.Left + t.Width;
    }
}

double DistanceToSegment(double x, double y, double x0, double y0, double x1, double y1) {
    // Projects the point onto the segment, clamped to its ends. For (5,5) and segment
    // (0,0)-(10,0), along is 0.5 and the distance is 5. A zero-length segment measures to its
    // start point.
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double lengthSquared = dx * dx + dy * dy;
    double along = 0;
    if (lengthSquared > 0)
        along = std::clamp(((x - x0) * dx + (y - y0) * dy) / lengthSquared, 0.0, 1.0);
    return std::hypot(x - (x0 + along * dx), y - (y0 + along * dy));
}

void TUmlChartModel::TakeFrom(TUmlChartModel& other) {
    ClassList = std::move(other.ClassList);
    Lines = std::move(other.Lines);
    // A moved-from vector is left in a valid but unspecified state, so both are emptied
    // explicitly; one layout change is reported for the whole swap.
    other.ClassList.clear();
    other.Lines.clear();
    LayoutChanged();
}

TUmlClass& TUmlChartModel::CreateClass(const std::string& name, const std::string& file) {
    auto box = std::make_unique<TUmlClass>();
    box->Name = name;
    box->FileName = file;
    // Boxes live behind unique_ptr, so the returned reference survives later growth of the list
    // until the box is removed.
    ClassList.push_back(std::move(box));
    LayoutChanged();
    return *ClassList.back();
}

TUmlClass* TUmlChartModel::Find(const std::string& name) const {
    const std::string wanted = LowerCase(name);
    // Matching is case-insensitive and runs from the back, so among duplicates the most recently
    // created box wins.
    for (auto it = ClassList.rbegin(); it != ClassList.rend(); ++it)
        if (LowerCase((*it)->Name) == wanted) return it->get();
    return nullptr;
}

TUmlClass& TUmlChartModel::FindOrCreate(const std::string& name, const std::string& file) {
    if (TUmlClass* found = Find(name)) return *found;
    return CreateClass(name, file);
}

// Connect does not check for an existing line between the same boxes and does not report a layout
// change.
TUmlConnection& TUmlChartModel::Connect(TUmlClass& from, TUmlClass& to, TUmlLineKind kind) {
    auto line = std::make_unique<TUmlConnection>();
    line->FromClass = &from;
    line->ToClass = &to;
    line->LineKind = kind;
    RouteConnection(*line);
    Lines.push_back(std::move(line));
    return *Lines.back();
}

TUmlConnection& TUmlChartModel::AddLoadedConnection(const TUmlConnection& line) {
    // The loaded line is copied as given, with its stored ends and pointers, and is not rerouted.
    Lines.push_back(std::make_unique<TUmlConnection>(line));
    return *Lines.back();
}

void TUmlChartModel::AddFieldTo(TUmlClass& box, const std::string& field) {
    auto& members = box.Members;
    if (std::find(members.begin(), members.end(), field) != members.end()) return;
    // Fields go before the "-" separator and methods after it. Example: {"m()"} plus field "x"
    // gives {"x", "-", "m()"}, and field "y" then gives {"x", "y", "-", "m()"}.
    auto separator = std::find(members.begin(), members.end(), kSeparator);
    if (separator == members.end()) separator = members.insert(members.begin(), kSeparator);
    members.insert(separator, field);
}

void TUmlChartModel::AddMethodTo(TUmlClass& box, const std::string& name) {
    const std::string line = name + "()";
    // Methods are appended at the end as "name()"; an identical entry is skipped, and no layout
    // change is reported.
    if (std::find(box.Members.begin(), box.Members.end(), line) == box.Members.end())
        box.Members.push_back(line);
}

void TUmlChartModel::AddHasRelationTo(TUmlClass& box, const std::string& typeName) {
    // A type naming the box itself, in any case, adds nothing. An unknown type becomes a box with
    // an empty file name, which RemoveUnknownClasses later drops.
    if (LowerCase(typeName) == LowerCase(box.Name)) return;
    TUmlClass& target = FindOrCreate(typeName, {});
    box.HasList.push_back(&target);
    Connect(box, target, TUmlLineKind::Has);
}

void TUmlChartModel::SetBounds(TUmlClass& box, int left, int top, int width, int height) {
    box.Left = left;
    box.Top = top;
    box.Width = width;
    box.Height = height;
    // The change is reported before the box's lines are rerouted.
    LayoutChanged();
    RerouteConnections(&box);
}

void TUmlChartModel::SetDefaultSize(TUmlClass& box) {
    SetBounds(box, box.Left, box.Top, UmlDefaultBoxSize, UmlDefaultBoxSize);
}

void TUmlChartModel::SetOptimalSize(TUmlClass& box, int itemHeight) {
    // Example: 5 members with itemHeight 14 give 5 × 15 + 25 + 4 + 6 = 110.
    const int height = static_cast<int>(box.Members.size()) * (itemHeight + 1) + kMemberListTop +
                       kMemberListBottomGap + kNameLabelTop;
    SetBounds(box, box.Left, box.Top, UmlDefaultBoxSize, height);
}

void TUmlChartModel::AutoArrange(int clientWidth) {
    // Clamping to 1 keeps the modulo and division below from dividing by zero.
    const int width = std::max(clientWidth, 1);
    for (std::size_t index = 0; index < ClassList.size(); ++index) {
        TUmlClass& box = *ClassList[index];
        // Each slot is measured in the box's own width and height. With 100-unit boxes and width
        // 800, index 5 lands at (755, 5), and index 6 lands at (105, 155) on the next row.
        const long long place = static_cast<long long>(index) * box.Width * 3 / 2;
        const int left = static_cast<int>(place % width) + 5;
        const int top = static_cast<int>((place / width) * box.Height * 3 / 2) + 5;
        SetBounds(box, left, top, box.Width, box.Height);
    }
}

std::vector<TUmlConnection*> TUmlChartModel::ConnectionsOf(const TUmlClass* box) const {
    std::vector<TUmlConnection*> found;
    // A null box matches every line.
    for (const auto& line : Lines)
        if (!box || line->FromClass == box || line->ToClass == box) found.push_back(line.get());
    return found;
}

void TUmlChartModel::RerouteConnections(const TUmlClass* box) {
    for (TUmlConnection* line : ConnectionsOf(box))
        RouteConnection(*line);
}

void TUmlChartModel::RemoveConnections(const TUmlClass* box) {
    Lines.erase(std::remove_if(Lines.begin(), Lines.end(),
                               [box](const auto& line) {
                                   // As in ConnectionsOf, a null box matches every line, so all
                                   // lines are removed.
                                   return !box || line->FromClass == box || line->ToClass == box;
                               }),
                Lines.end());
}

void TUmlChartModel::RemoveClass(TUmlClass& box) {
    // Lines and has-list entries go first, so no line or has-list in the model keeps a pointer to
    // the box once it is freed.
    RemoveConnections(&box);
    for (auto& other : ClassList)
        EraseValue(other->HasList, &box);
    ClassList.erase(std::find_if(ClassList.begin(), ClassList.end(),
                                 [&box](const auto& held) { return held.get() == &box; }));
    LayoutChanged();
}

void TUmlChartModel::RemoveUnknownClasses() {
    // Walks from the back so that each removal shifts only entries already visited.
    for (std::size_t index = ClassList.size(); index-- > 0;)
        if (ClassList[index]->FileName.empty()) RemoveClass(*ClassList[index]);
}

// Unlike TakeFrom and RemoveClass, clearing reports no layout change.
void TUmlChartModel::Clear() {
    Lines.clear();
    ClassList.clear();
}

TUmlConnection* TUmlChartModel::HitTestConnections(int x, int y) {
    // All highlights are cleared first, then only the first line in list order within
    // UmlHitDistance is highlighted and returned.
    for (auto& line : Lines)
        line->Highlighted = false;
    for (auto& line : Lines) {
        if (DistanceToSegment(x, y, line->XEnds[0], line->YEnds[0], line->XEnds[1],
                              line->YEnds[1]) < UmlHitDistance) {
            line->Highlighted = true;
            return line.get();
        }
    }
    return nullptr;
}

std::vector<TUmlClass*> TUmlChartModel::SelectedClasses() const {
    std::vector<TUmlClass*> selected;
    for (const auto& box : ClassList)
        if (box->Selected) selected.push_back(box.get());
    return selected;
}

void TUmlChartModel::Select(TUmlClass& box, bool addToSelection) {
    // Without addToSelection, the click replaces the selection instead of extending it.
    if (!addToSelection) ClearSelection();
    box.Selected = true;
}

void TUmlChartModel::SelectAll() {
    for (auto& box : ClassList)
        box->Selected = true;
}

void TUmlChartModel::ClearSelection() {
    for (auto& box : ClassList)
        box->Selected = false;
}

TUmlClassId TUmlChartModel::IdOf(const TUmlClass& box) const {
    // Returns -1 for a box the model does not hold.
    for (std::size_t index = 0; index < ClassList.size(); ++index)
        if (ClassList[index].get() == &box) return static_cast<TUmlClassId>(index);
    return -1;
}

void TUmlChartModel::LayoutChanged() {
    if (OnLayoutChanged) OnLayoutChanged();
}

TUmlClassId TUmlChartModel::FindOrCreateClass(const std::string& name,
                                              const std::string& unitFile) {
    // Name matching is case-insensitive, so an existing box with the same name in any case is
    // reused.
    return IdOf(FindOrCreate(name, unitFile));
}

void TUmlChartModel::AddAncestor(TUmlClassId box, TUmlClassId ancestor) {
    // at() throws std::out_of_range for an id outside the list.
    Connect(*ClassList.at(box), *ClassList.at(ancestor), TUmlLineKind::Inheritance);
}

void TUmlChartModel::AddField(TUmlClassId box, const std::string& field) {
    AddFieldTo(*ClassList.at(box), field);
}

void TUmlChartModel::AddMethod(TUmlClassId box, const std::string& name) {
    AddMethodTo(*ClassList.at(box), name);
}

void TUmlChartModel::AddHasRelation(TUmlClassId box, const std::string& typeName) {
    AddHasRelationTo(*ClassList.at(box), typeName);
}
