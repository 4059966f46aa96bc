// The tutorial window on the offscreen platform with a small tour: where it
// shows, its buttons, a failed step, dragging by its body, and the settings
// it gives back when it closes.

#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>

#include "engine/PasPPrint.h"
#include "shell/core/TourSettings.h"
#include "ui/kit/tests/support/Screenshots.h"
#include "ui/shell/TutorWindow.h"

namespace {

// A host without a demo project: the tour's demo page fails, and the host's only lasting effect is
// writing IgnoreVCLSource into Shell, which has to be set before any tour runs.
class TNoDemoHost : public ITutorHost {
  public:
    std::string DemoProjectFile(const std::string&) override { return {}; }
    void SetIgnoreVCLSource(bool on) override { Shell->IgnoreVCLSource = on; }
    void LoadSourceFile(const std::string&) override {}
    void SetDemoOptions() override {}
    void OrderWindows() override {}
    TShellSettings* Shell = nullptr;
};

// Welcome, then the demo project, then a closing page.
class TSmallTour : public TBaseTutor {
  public:
    explicit TSmallTour(ITutorHost& host) : TBaseTutor(host, "TSmallTour") {}
    int nPages() override { return 3; }

  protected:
    // A non-empty text from OpenDemoProject is the error, shown in place of page 1; every other
    // page is an RTF fragment, which the first-page check reads back as "Page 0", two line breaks
    // and the text.
    std::string Content(int page) override {
        if (page == 1) {
            const std::string failed = OpenDemoProject();
            if (!failed.empty()) return failed;
        }
        return "Page " + std::to_string(page) + "\\par \\par \\plain\\f2\\fs20 Some text.";
    }
};

// Finds the shown tutor among all top-level widgets, or null when none is visible, so a test can
// tell that it closed.
TFrmTutor* openTutor() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "TFrmTutor" && widget->isVisible())
            return static_cast<TFrmTutor*>(widget);
    return nullptr;
}

class TutorWindowTest : public ::testing::Test {
  protected:
    TutorWindowTest() { host.Shell = &shell; }
    ~TutorWindowTest() override {
        if (TFrmTutor* window = openTutor()) window->close();
        // Closing and then flushing deferred deletes keeps one test's tutor out of the next test's
        // openTutor.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Tours 0 to 3 all give the small tour; any other number gets null, and ShowTutorial then
    // returns false with no window, as the first test expects.
    TFrmTutor::TTourFactory tours = [this](int tour) -> std::unique_ptr<TBaseTutor> {
        if (tour < 0 || tour > 3) return nullptr;
        return std::make_unique<TSmallTour>(host);
    };
    TPasPPrint engine;
    TShellSettings shell;
    TNoDemoHost host;
    // Declared after engine and shell, so both exist when it is built from them.
    TTourSettingsKeeper keeper{engine, shell};
};

}  // namespace

TEST_F(TutorWindowTest, ANumberWithoutATourShowsNothing) {
    EXPECT_FALSE(TFrmTutor::ShowTutorial(4, tours, &keeper));
    EXPECT_EQ(openTutor(), nullptr);
    EXPECT_FALSE(keeper.TourRunning());
}

TEST_F(TutorWindowTest, ShowsTheFirstPageAtTheScreensBottomRight) {
    ASSERT_TRUE(TFrmTutor::ShowTutorial(1, tours, &keeper));
    TFrmTutor* window = openTutor();
    ASSERT_NE(window, nullptr);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The whole frame, not just the client area, ends at the bottom-right corner of the available
    // area.
    EXPECT_EQ(window->frameGeometry().bottomRight(), area.bottomRight());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(window->Navigation.Page, 0);
    EXPECT_FALSE(window->BtnBack->isEnabled());
    EXPECT_TRUE(window->BtnNext->isEnabled());
    EXPECT_EQ(window->Text->toPlainText().toStdString(), "Page 0\n\nSome text.\n");
    SaveShot(*window, "tutor-page0");
}

TEST_F(TutorWindowTest, WithoutTheDemoOnlyFinishIsLeftAndTheSettingsComeBack) {
    // Starting from false, moving to page 1 fails on the missing demo, leaves only Finish enabled
    // and has the tour switch IgnoreVCLSource on; Finish then closes the window, the keeper puts
    // the setting back and no tour counts as running.
    const bool ignoreBefore = shell.IgnoreVCLSource = false;
    ASSERT_TRUE(TFrmTutor::ShowTutorial(1, tours, &keeper));
    TFrmTutor* window = openTutor();
    window->BtnNext->click();
    EXPECT_TRUE(window->Text->toPlainText().startsWith("Error:"));
    EXPECT_TRUE(window->Text->toPlainText().contains("File DEMO.DPR missing."));
    EXPECT_FALSE(window->BtnBack->isEnabled());
    EXPECT_FALSE(window->BtnNext->isEnabled());
    EXPECT_TRUE(window->BtnFinish->isEnabled());
    EXPECT_NE(shell.IgnoreVCLSource, ignoreBefore) << "the tour switched it on";
    SaveShot(*window, "tutor-error");
    window->BtnFinish->click();
    EXPECT_EQ(openTutor(), nullptr);
    EXPECT_EQ(shell.IgnoreVCLSource, ignoreBefore);
    EXPECT_FALSE(keeper.TourRunning());
}

TEST_F(TutorWindowTest, IsDraggedByItsBody) {
    ASSERT_TRUE(TFrmTutor::ShowTutorial(0, tours, &keeper));
    TFrmTutor* window = openTutor();
    const QPoint start = window->pos();
    QWidget* body = window->Text->viewport();
    // Presses at 10,10 inside the text's viewport and moves left 100 and up 50 with the button
    // held; the window is expected to move by exactly that offset.
    const QPointF inside(10, 10);
    const QPointF global = body->mapToGlobal(inside);
    QMouseEvent press(QEvent::MouseButtonPress, inside, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(body, &press);
    const QPointF moved = global - QPointF(100, 50);
    QMouseEvent move(QEvent::MouseMove, inside - QPointF(100, 50), moved, Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(body, &move);
    EXPECT_EQ(window->pos(), start - QPoint(100, 50));
}
