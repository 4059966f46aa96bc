// A report's print preview on a real X server at the screen size the test is
// run with: its tool bar shows the Print button whole, not behind the
// extension button that a tool bar too narrow for its buttons shows.

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include "ui/kit/ReportPrinting.h"
#include "ui/views/ScopeReport.h"

TEST(PreviewToolBar, ShowsPrintWholeAtTheFirstWidth) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "CTest runs this under xvfb-run";
    bool looked = false;
    QTimer look;
    look.setSingleShot(true);
    QObject::connect(&look, &QTimer::timeout, [&looked] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview) return;
        QApplication::processEvents();
        const auto* bar = preview->findChild<QToolBar*>();
        ASSERT_NE(bar, nullptr);
        QAction* print = nullptr;
        for (QAction* action : bar->actions())
            if (action->text().remove(u'&') == "Print") print = action;
        ASSERT_NE(print, nullptr);
        const QWidget* button = bar->widgetForAction(print);
        ASSERT_NE(button, nullptr);
        looked = true;
        EXPECT_TRUE(button->isVisible()) << "the preview is " << preview->width() << " wide";
        EXPECT_TRUE(bar->rect().contains(button->geometry()));
        EXPECT_LE(preview->frameGeometry().width(), preview->screen()->availableGeometry().width());
        preview->reject();
    });
    look.start(0);
    PreviewReport(MakeScopeReport("/work/demo/demo.dpr", {"Main.pas(3): x is never used"}),
                  nullptr);
    EXPECT_TRUE(looked) << "the preview opened";
}
