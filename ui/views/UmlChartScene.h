#pragma once
// The UML class chart on a QGraphicsScene of at least 2000 x 2000: the dotted
// grid and the lines drawn as the background, one item per class box above
// them. A press on a box selects it (Shift adds it to the selection); a drag
// moves the selected boxes and a drag on one of the eight handles around a
// selected box resizes it, both snapped to the 25-unit grid, with the lines
// rerouted at once. A press on the free chart hit-tests the lines.
//
// Contract: the scene shows a TUmlChartModel that it does not own; after the
// model's boxes change from outside (new, load, build, delete, arrange) the
// owner calls rebuild(). Member clicks and the popup are reported through the
// callbacks.

#include <functional>
#include <unordered_map>

#include <QGraphicsScene>

#include "views/UmlChartModel.h"

class QMenu;
class TUmlBoxItem;

constexpr int UmlGridStep = 25;
constexpr int UmlChartMinimumSize = 2000;

class TUmlChartScene : public QGraphicsScene {
    Q_OBJECT
  public:
    explicit TUmlChartScene(TUmlChartModel& model, QObject* parent = nullptr);

    // Drops the box items and makes them again from the model.
    void rebuild();
    void setHideHasRelations(bool hide);
    bool hideHasRelations() const { return HideHas; }
    // The height of one member line in a box.
    int memberItemHeight() const;

    // A click on a member line (-1: below the lines) of `box`.
    std::function<void(TUmlClass& box, int memberIndex)> OnMemberClick;
    // The popup menu the boxes show, set up by the window.
    QMenu* BoxMenu = nullptr;
    // Called before the popup opens.
    std::function<void()> OnBoxMenu;

    TUmlChartModel& model() { return Model; }
    // Called when a box was pressed: selection and front placement.
    void pressBox(TUmlClass& box, bool addToSelection);
    // The box items follow the model's bounds (after a move, resize or size
    // command).
    void boxGeometryChanged();
    void clearBoxSelection();

  protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

  private:
    void updateSceneRect();

    TUmlChartModel& Model;
    std::unordered_map<const TUmlClass*, TUmlBoxItem*> Items;
    bool HideHas = false;
    qreal TopZ = 0;
};

// Paints the chart's lines: inheritance solid with an arrow head, "HAS"
// dash-dot (none while hidden), red when highlighted, else blue.
void PaintUmlConnections(QPainter& painter, const TUmlChartModel& model, bool hideHas);
