/*
 * Shows a UML class chart model in a Qt graphics scene: one TUmlBoxItem per class draws the box
 * with its name and member list, and the connection lines are painted into the background beneath
 * all boxes. The model owns the classes, the selection and their bounds; items read these on every
 * paint and change them only through the scene (pressBox, clearBoxSelection) or the model's
 * SetBounds. Dragging moves every selected box, or resizes one box from a handle, snapped to the
 * grid, and each step calls boxGeometryChanged to resync all items and the scene rect. Items hold
 * references to the model's classes, so rebuild must follow any change to the set of classes.
 */
#include "ui/views/UmlChartScene.h"

#include <algorithm>
#include <cmath>

#include <QGraphicsItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainter>

namespace {

constexpr int kHandleSize = 7;
// Handle squares reach half their size past the box edge, so the margin is 7 / 2 + 1 = 4:
// boundingRect grows by it on each side, and HandleAt accepts points up to 4 away from a handle's
// centre.
constexpr int kHandleMargin = kHandleSize / 2 + 1;
constexpr int kNameLeft = 5, kNameTop = 6;
constexpr int kListLeft = 5, kListTop = 25, kListBottomGap = 5;
// Resizing never makes a box narrower or lower than one grid step.
constexpr int kMinimumBox = UmlGridStep;
const QColor kNavy(0, 0, 0x80);
const QColor kGridColour(0xD0, 0xD0, 0xD0);

int Snap(double value) {
    // Rounds to the nearest grid multiple: with a step of 10, 14 gives 10, and 15 gives 20, as
    // lround rounds halves away from zero.
    return static_cast<int>(std::lround(value / UmlGridStep)) * UmlGridStep;
}

QFont BoxFont(bool bold) {
    QFont font("DejaVu Sans");
    font.setPointSize(8);
    font.setBold(bold);
    return font;
}

// The filled triangle of an arrow head in its 15 x 15 square, tip on the end
// point of the line.
QPolygonF ArrowHead(const TUmlConnection& line) {
    const QPointF tip(line.XEnds[1], line.YEnds[1]);
    const QPointF from(line.XEnds[0], line.YEnds[0]);
    const double length = std::hypot(tip.x() - from.x(), tip.y() - from.y());
    // Lines shorter than one pixel get no head, which also keeps the division below from dividing
    // by zero.
    if (length < 1) return {};
    const QPointF along = (tip - from) / length;
    const QPointF across(-along.y(), along.x());
    // The base lies UmlArrowSize back from the tip and spreads half that size to each side, so the
    // head is as wide as it is long.
    const QPointF base = tip - along * UmlArrowSize;
    return QPolygonF(
        {tip, base + across * (UmlArrowSize / 2.0), base - across * (UmlArrowSize / 2.0)});
}

// Which of the eight handles lies at `point` (0 .. 7 clockwise from the top
// left), -1 for none.
int HandleAt(const QRectF& box, const QPointF& point) {
    // Same order as PaintHandles and Resize, so an index means the same handle in all three.
    const QPointF places[8] = {box.topLeft(),     {box.center().x(), box.top()},
                               box.topRight(),    {box.right(), box.center().y()},
                               box.bottomRight(), {box.center().x(), box.bottom()},
                               box.bottomLeft(),  {box.left(), box.center().y()}};
    for (int index = 0; index < 8; ++index)
        if (std::abs(point.x() - places[index].x()) <= kHandleMargin &&
            std::abs(point.y() - places[index].y()) <= kHandleMargin)
            return index;
    return -1;
}

}  // namespace

class TUmlBoxItem : public QGraphicsItem {
  public:
    TUmlBoxItem(TUmlChartScene& scene, TUmlClass& box) : Scene(scene), Box(box) {
        // The item's position is the box's top-left; all drawing below uses box-local coordinates
        // from (0, 0).
        setPos(box.Left, box.Top);
        setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    }

    // Follows the box's bounds after the model changed them.
    void syncGeometry() {
        // Announced before moving because boundingRect depends on the box's width and height,
        // which the model may have changed.
        prepareGeometryChange();
        setPos(Box.Left, Box.Top);
        update();
    }

    QRectF boundingRect() const override {
        // Bounds reach past the box by the handle margin, so handles painted on the edges are
        // inside them and repaint correctly.
        return QRectF(-kHandleMargin, -kHandleMargin, Box.Width + 2 * kHandleMargin,
                      Box.Height + 2 * kHandleMargin);
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        const QRectF frame(0, 0, Box.Width, Box.Height);
        painter->setPen(QColor(0x80, 0x80, 0x80));
        painter->setBrush(QColor(0xF0, 0xF0, 0xF0));
        // Shrunk by one so the one-pixel outline stays within the box's width and height.
        painter->drawRect(frame.adjusted(0, 0, -1, -1));
        painter->setFont(BoxFont(true));
        painter->setPen(kNavy);
        painter->drawText(QRectF(kNameLeft, kNameTop, Box.Width - kNameLeft, kListTop - kNameTop),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          QString::fromStdString(Box.Name));
        const QRectF list = ListRect();
        painter->setPen(QColor(0x80, 0x80, 0x80));
        painter->setBrush(Qt::white);
        painter->drawRect(list.adjusted(0, 0, -1, -1));
        painter->save();
        painter->setClipRect(list.adjusted(1, 1, -1, -1));
        painter->setFont(BoxFont(false));
        painter->setPen(Qt::black);
        const int itemHeight = Scene.memberItemHeight();
        for (std::size_t index = 0; index < Box.Members.size(); ++index) {
            // Rows sit memberItemHeight apart, starting one pixel below the list top; a row
            // starting below the list ends the loop, and the clip cuts a partly visible last row.
            const double top = list.top() + 1 + static_cast<double>(index) * itemHeight;
            if (top > list.bottom()) break;
            // A member of exactly "-" draws a separator across the middle of its row instead of
            // text.
            if (Box.Members[index] == "-") {
                painter->drawLine(QPointF(list.left(), top + itemHeight / 2.0),
                                  QPointF(list.right(), top + itemHeight / 2.0));
                continue;
            }
            painter->drawText(QRectF(list.left() + 5, top + 1, list.width() - 6, itemHeight),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                              QString::fromStdString(Box.Members[index]));
        }
        painter->restore();
        if (Box.Selected) PaintHandles(*painter, frame);
    }

  protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
        // A press with another button selects the box alone only if it is not already selected, so
        // a multiple selection survives for the context menu; no drag starts.
        if (event->button() != Qt::LeftButton) {
            if (!Box.Selected) Scene.pressBox(Box, false);
            event->accept();
            return;
        }
        // A handle is grabbed only on a box that was already selected before this press.
        Handle = Box.Selected ? HandleAt(QRectF(0, 0, Box.Width, Box.Height), event->pos()) : -1;
        Scene.pressBox(Box, event->modifiers() & Qt::ShiftModifier);
        Start = event->scenePos();
        Moved = false;
        Origins.clear();
        // The bounds of every selected box are recorded after the press; each drag step works from
        // these origins, so snapping does not add up across moves.
        for (TUmlClass* selected : Scene.model().SelectedClasses())
            Origins.push_back({selected, QRect(selected->Left, selected->Top, selected->Width,
                                               selected->Height)});
        event->accept();
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override {
        const QPointF delta = event->scenePos() - Start;
        // Moves under 2 pixels (Manhattan length) are ignored until the drag has begun, so a plain
        // click neither moves nor snaps the box.
        if (!Moved && delta.manhattanLength() < 2) return;
        Moved = true;
        if (Handle >= 0) {
            Resize(delta);
        } else {
            // Every selected box moves by the same offset from its own origin and is snapped on
            // its own.
            for (const auto& [box, origin] : Origins)
                Scene.model().SetBounds(*box, Snap(origin.left() + delta.x()),
                                        Snap(origin.top() + delta.y()), box->Width, box->Height);
        }
        Scene.boxGeometryChanged();
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override {
        // Only a left click without a drag or a handle reports a member, and only when
        // OnMemberClick is set.
        if (Moved || event->button() != Qt::LeftButton || Handle >= 0) return;
        const QRectF list = ListRect();
        if (!list.contains(event->pos()) || !Scene.OnMemberClick) return;
        // Example: with rows 14 high, a click 30 pixels below the list top gives (30 - 1) / 14 =
        // row 2; a row past the last member is reported as -1.
        const int row =
            static_cast<int>((event->pos().y() - list.top() - 1) / Scene.memberItemHeight());
        Scene.OnMemberClick(Box, row < static_cast<int>(Box.Members.size()) ? row : -1);
    }

    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override {
        // An unselected box becomes the only selection; OnBoxMenu is called before the menu is
        // executed.
        if (!Box.Selected) Scene.pressBox(Box, false);
        if (Scene.OnBoxMenu) Scene.OnBoxMenu();
        if (Scene.BoxMenu) Scene.BoxMenu->exec(event->screenPos());
        event->accept();
    }

  private:
    QRectF ListRect() const {
        // Clamped to zero, so a small box gets an empty list area instead of a negative rectangle.
        return QRectF(kListLeft, kListTop, std::max(Box.Width - 2 * kListLeft, 0),
                      std::max(Box.Height - kListTop - kListBottomGap, 0));
    }

    void PaintHandles(QPainter& painter, const QRectF& frame) const {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::black);
        const QPointF places[8] = {frame.topLeft(),     {frame.center().x(), frame.top()},
                                   frame.topRight(),    {frame.right(), frame.center().y()},
                                   frame.bottomRight(), {frame.center().x(), frame.bottom()},
                                   frame.bottomLeft(),  {frame.left(), frame.center().y()}};
        for (const QPointF& place : places)
            painter.drawRect(QRectF(place.x() - kHandleSize / 2.0, place.y() - kHandleSize / 2.0,
                                    kHandleSize, kHandleSize));
    }

    // Handles 0 .. 7 clockwise from the top left: which edges each one moves.
    void Resize(const QPointF& delta) {
        // Edges the handle does not move keep their origin; moved edges snap and stop one grid
        // step short of the opposite edge. Example, step 10, left 40, right 100, handle 0 dragged
        // by +75: left becomes min(Snap(115) = 120, 90) = 90.
        const QRect origin = Origins.empty() ? QRect() : Origins.front().second;
        int left = origin.left(), top = origin.top();
        int right = origin.left() + origin.width(), bottom = origin.top() + origin.height();
        const bool moveLeft = Handle == 0 || Handle == 6 || Handle == 7;
        const bool moveRight = Handle == 2 || Handle == 3 || Handle == 4;
        const bool moveTop = Handle == 0 || Handle == 1 || Handle == 2;
        const bool moveBottom = Handle == 4 || Handle == 5 || Handle == 6;
        if (moveLeft) left = std::min(Snap(left + delta.x()), right - kMinimumBox);
        if (moveRight) right = std::max(Snap(right + delta.x()), left + kMinimumBox);
        if (moveTop) top = std::min(Snap(top + delta.y()), bottom - kMinimumBox);
        if (moveBottom) bottom = std::max(Snap(bottom + delta.y()), top + kMinimumBox);
        Scene.model().SetBounds(Box, left, top, right - left, bottom - top);
    }

    TUmlChartScene& Scene;
    TUmlClass& Box;
    int Handle = -1;
    bool Moved = false;
    QPointF Start;
    std::vector<std::pair<TUmlClass*, QRect>> Origins;
};

// Has lines are dash-dotted, carry no head and can be hidden; all other lines are solid with a
// black head; highlighted lines are red, the rest blue.
void PaintUmlConnections(QPainter& painter, const TUmlChartModel& model, bool hideHas) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const auto& line : model.Connections()) {
        const bool has = line->LineKind == TUmlLineKind::Has;
        if (has && hideHas) continue;
        const QColor colour = line->Highlighted ? QColor(Qt::red) : QColor(Qt::blue);
        painter.setPen(QPen(colour, 1, has ? Qt::DashDotLine : Qt::SolidLine));
        painter.drawLine(line->XEnds[0], line->YEnds[0], line->XEnds[1], line->YEnds[1]);
        if (has) continue;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawPolygon(ArrowHead(*line));
    }
    painter.restore();
}

TUmlChartScene::TUmlChartScene(TUmlChartModel& model, QObject* parent)
    : QGraphicsScene(parent), Model(model) {
    setSceneRect(0, 0, UmlChartMinimumSize, UmlChartMinimumSize);
    // Without a spatial index, itemAt searches the items one by one.
    setItemIndexMethod(QGraphicsScene::NoIndex);
}

int TUmlChartScene::memberItemHeight() const {
    // One pixel more than the member font's line height; the same pitch is used for painting rows
    // and for working out clicked rows.
    return QFontMetrics(BoxFont(false)).height() + 1;
}

void TUmlChartScene::rebuild() {
    // clear() deletes the old items, so the map of their pointers is emptied with them and the z
    // order starts again at 0.
    clear();
    Items.clear();
    TopZ = 0;
    for (const auto& box : Model.Classes()) {
        auto* item = new TUmlBoxItem(*this, *box);
        Items.emplace(box.get(), item);
        addItem(item);
    }
    updateSceneRect();
    update();
}

void TUmlChartScene::setHideHasRelations(bool hide) {
    HideHas = hide;
    update();
}

void TUmlChartScene::pressBox(TUmlClass& box, bool addToSelection) {
    Model.Select(box, addToSelection);
    // Each press lifts the pressed box above all others with a z value that keeps growing.
    if (const auto found = Items.find(&box); found != Items.end()) found->second->setZValue(++TopZ);
    // Every item repaints, since the selection, and with it the handles, of other boxes may have
    // changed.
    for (const auto& [held, item] : Items)
        item->update();
}

void TUmlChartScene::boxGeometryChanged() {
    for (const auto& [held, item] : Items)
        item->syncGeometry();
    updateSceneRect();
    update();
}

void TUmlChartScene::clearBoxSelection() {
    Model.ClearSelection();
    for (const auto& [held, item] : Items)
        item->update();
}

void TUmlChartScene::updateSceneRect() {
    QRectF bounds(0, 0, UmlChartMinimumSize, UmlChartMinimumSize);
    for (const auto& box : Model.Classes())
        bounds |= QRectF(box->Left, box->Top, box->Width + UmlGridStep, box->Height + UmlGridStep);
    setSceneRect(bounds);
}

void TUmlChartScene::drawBackground(QPainter* painter, const QRectF& rect) {
    painter->fillRect(rect, Qt::white);
    painter->setPen(QPen(kGridColour, 0, Qt::DotLine));
    // Grid lines every two grid steps cover a square as large as the scene's larger side;
    // connections are painted after them, so they lie over the grid and under the boxes.
    const int extent = static_cast<int>(std::max(sceneRect().width(), sceneRect().height()));
    for (int at = 0; at <= extent; at += 2 * UmlGridStep) {
        painter->drawLine(at, 0, at, extent);
        painter->drawLine(0, at, extent, at);
    }
    PaintUmlConnections(*painter, Model, HideHas);
}

void TUmlChartScene::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // A press on an item goes to that item. On empty space it hit-tests the connections, calls
    // RerouteConnections with null and clears the box selection.
    if (itemAt(event->scenePos(), QTransform())) {
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    const QPointF at = event->scenePos();
    Model.HitTestConnections(static_cast<int>(at.x()), static_cast<int>(at.y()));
    Model.RerouteConnections(nullptr);
    clearBoxSelection();
    update();
}
