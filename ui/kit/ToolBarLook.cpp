#include "ui/kit/ToolBarLook.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QToolBar>

QIcon ToolIcon(const char* themeName, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QString::fromLatin1(themeName),
                            QApplication::style()->standardIcon(fallback));
}

void ShowWholeToolBar(QToolBar* bar) {
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Without the shrink flag a layout never makes the bar narrower than its
    // size hint, which holds every button.
    bar->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

namespace {

// Widens the bar's window to the whole bar each time the window is shown.
class TWholeBarOnShow : public QObject {
  public:
    explicit TWholeBarOnShow(QToolBar* bar) : QObject(bar), bar_(bar) {
        bar_->window()->installEventFilter(this);
        bar_->installEventFilter(this);
    }

  protected:
    // On showing, and when the shown bar's buttons change (a language switch).
    bool eventFilter(QObject* watched, QEvent* event) override {
        QWidget* window = bar_->window();
        const bool shown = watched == window && event->type() == QEvent::Show;
        const bool changed =
            watched == bar_ && event->type() == QEvent::LayoutRequest && window->isVisible();
        if (shown || changed) {
            const int around = window->width() - bar_->width();
            window->setMinimumWidth(
                std::max(window->minimumWidth(), bar_->sizeHint().width() + around));
        }
        return false;
    }

  private:
    QToolBar* bar_;
};

}  // namespace

void KeepToolBarWholeWhenShown(QToolBar* bar) {
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    new TWholeBarOnShow(bar);
}
