#include <memory>

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/QSettingsStore.h"
#include "ui/kit/FormPlacement.h"
#include "ui/kit/ToolWindow.h"

namespace {

std::unique_ptr<QWidget> placedWindow(const QString& name) {
    auto window = std::make_unique<QWidget>();
    window->setObjectName(name);
    window->resize(200, 100);
    new TFrmSize(window.get());
    return window;
}

TEST(FormPlacement, ClosingSavesAndTheNextWindowRestores) {
    const QRect placed(40, 60, 330, 210);
    {
        auto window = placedWindow("PlacedForm");
        window->setGeometry(placed);
        window->show();
        window->close();
    }
    const TQSettingsStore settings("PlacedForm");
    EXPECT_EQ(settings.ReadInteger("x"), 40);
    EXPECT_EQ(settings.ReadInteger("w"), 330);
    EXPECT_EQ(placedWindow("PlacedForm")->geometry(), placed);
}

TEST(FormPlacement, SizeStaysTheSameHoweverOftenTheWindowIsReopened) {
    QRect first;
    for (int round = 0; round < 5; ++round) {
        auto window = placedWindow("ReopenedForm");
        if (round == 0) window->setGeometry(15, 25, 280, 190);
        window->show();
        if (round == 0) first = window->geometry();
        EXPECT_EQ(window->geometry(), first) << "round " << round;
        window->close();
    }
}

TEST(FormPlacement, MaximisedWindowKeepsItsNormalRectangle) {
    {
        auto window = placedWindow("MaximisedForm");
        window->setGeometry(30, 30, 250, 150);
        window->show();
        window->showMaximized();
        window->close();
    }
    EXPECT_EQ(placedWindow("MaximisedForm")->geometry(), QRect(30, 30, 250, 150));
}

TEST(FormPlacement, ValueOfWrongTypeLeavesThatCoordinate) {
    TMemorySettingsStore settings;
    settings.WriteInteger("x", 5);
    settings.WriteString("w", "wide");
    EXPECT_EQ(TFrmSize::ReadPlacement(settings, QRect(1, 2, 300, 400)), QRect(5, 2, 300, 400));
}

// Out of range (a size below 1, anything beyond a screen anybody has, or a
// number an int cannot hold) is ignored like a wrong type; the bounds are taken.
TEST(FormPlacement, ValuesOutOfRangeLeaveThatCoordinate) {
    const QRect current(1, 2, 300, 400);
    const struct {
        const char* name;
        std::int64_t stored;
        QRect expected;
    } cases[] = {
        {"w", -3, current},
        {"w", 0, current},
        {"h", 100001, current},
        {"x", std::int64_t{1} << 40, current},
        {"y", -100001, current},
        {"w", 1, QRect(1, 2, 1, 400)},
        {"h", 100000, QRect(1, 2, 300, 100000)},
        {"x", -100000, QRect(-100000, 2, 300, 400)},
    };
    for (const auto& c : cases) {
        TMemorySettingsStore settings;
        settings.WriteInteger(c.name, c.stored);
        EXPECT_EQ(TFrmSize::ReadPlacement(settings, current), c.expected)
            << c.name << " = " << c.stored;
    }
}

QRect availableArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A stored placement that would put a part of the window off the screen, or
// a window larger than the screen, is fitted to it when the window shows.
TEST(FormPlacement, StoredPlacementIsFittedToTheScreen) {
    const QRect area = availableArea();
    const struct {
        const char* what;
        QRect stored;
    } cases[] = {
        {"left of the screen", QRect(area.left() - 150, area.top() + 20, 300, 200)},
        {"below the screen", QRect(area.left() + 10, area.bottom() - 50, 300, 200)},
        {"right of the screen", QRect(area.right() + 40, area.top() + 10, 300, 200)},
        {"larger than the screen",
         QRect(area.left(), area.top(), area.width() + 300, area.height() + 200)},
    };
    for (const auto& c : cases) {
        {
            TQSettingsStore settings("StoredForm");
            TFrmSize::WritePlacement(settings, c.stored);
        }
        auto window = placedWindow("StoredForm");
        window->show();
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << c.what << ": " << window->frameGeometry().x() << "," << window->frameGeometry().y()
            << " " << window->frameGeometry().width() << "x" << window->frameGeometry().height();
        window->hide();
    }
}

// A window without a stored placement opens below the main window, on the
// screen, and the next one does not hide the first one's title.
TEST(FormPlacement, FirstPlacementIsBelowTheMainWindow) {
    const QRect area = availableArea();
    QWidget main;
    main.setGeometry(area.left() + 30, area.top() + 10, 600, 90);
    main.show();
    SetToolWindowOwner(&main);
    auto first = placedWindow("FirstOpenedForm");
    auto second = placedWindow("SecondOpenedForm");
    for (QWidget* window : {first.get(), second.get()}) {
        window->resize(400, area.height());  // taller than the room below
        window->show();
        const QRect frame = window->frameGeometry();
        EXPECT_FALSE(frame.intersects(main.frameGeometry())) << window->objectName().toStdString();
        EXPECT_TRUE(area.contains(frame)) << window->objectName().toStdString();
    }
    EXPECT_NE(first->frameGeometry().topLeft(), second->frameGeometry().topLeft());
    SetToolWindowOwner(nullptr);
}

// A window that opens while the program starts (a project named on the
// command line opens the project manager before the main window shows): it
// goes below where the main window then stands, at the screen's corner.
TEST(FormPlacement, AWindowShownBeforeTheMainWindowStaysClearOfIt) {
    const QRect area = availableArea();
    auto main = placedWindow("StartingMainForm");
    main->resize(600, 90);
    SetToolWindowOwner(main.get());
    auto early = placedWindow("EarlyToolForm");
    early->show();
    main->show();
    EXPECT_EQ(main->frameGeometry().topLeft(), area.topLeft());
    EXPECT_FALSE(early->frameGeometry().intersects(main->frameGeometry()));
    EXPECT_TRUE(area.contains(early->frameGeometry()));
    SetToolWindowOwner(nullptr);
}

}  // namespace
