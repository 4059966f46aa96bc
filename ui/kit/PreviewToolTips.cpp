#include "ui/kit/PreviewToolTips.h"

#include <algorithm>

#include <QEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHelpEvent>
#include <QPrintPreviewWidget>
#include <QToolTip>

#include "reports/ReportToolTips.h"

namespace {

class TPreviewToolTipFilter : public QObject {
  public:
    TPreviewToolTipFilter(QGraphicsView& view, const TReportToolTips& tips, double dotsPerMm)
        : QObject(&view), View(view), Tips(tips), DotsPerMm(dotsPerMm) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = TextAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, View.viewport());
        return true;
    }

  private:
    // The view holds one item per page, its origin at the paper's top-left
    // corner and its unit a printer dot; the pages stand in reading order
    // (top to bottom, left to right in a row of facing pages).
    QString TextAt(QPoint viewportPos) const {
        if (!View.scene()) return {};
        const QPointF scenePos = View.mapToScene(viewportPos);
        QList<QGraphicsItem*> pages = View.scene()->items();
        std::sort(pages.begin(), pages.end(), [](QGraphicsItem* a, QGraphicsItem* b) {
            const QPointF pa = a->scenePos();
            const QPointF pb = b->scenePos();
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        for (int index = 0; index < pages.size(); ++index) {
            const QPointF local = pages[index]->mapFromScene(scenePos);
            if (!pages[index]->contains(local)) continue;
            return Tips.At(index, local / DotsPerMm);
        }
        return {};
    }

    QGraphicsView& View;
    const TReportToolTips& Tips;
    double DotsPerMm;
};

}  // namespace

void ShowReportToolTips(QPrintPreviewWidget& preview, const TReportToolTips& tips,
                        double dotsPerMm) {
    auto* view = preview.findChild<QGraphicsView*>();
    if (!view) return;
    // A tool tip follows a rest of the pointer, which a widget only learns
    // of when it tracks the mouse without a button pressed.
    view->viewport()->setMouseTracking(true);
    view->viewport()->installEventFilter(new TPreviewToolTipFilter(*view, tips, dotsPerMm));
}
