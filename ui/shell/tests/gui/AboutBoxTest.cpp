/*
 * Checks both ways the about box can appear. Without an owner it is a frameless splash whose
 * height follows from Panel1's place. With an owner it has a caption and a fixed size, and any key
 * press accepts and hides it.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include "engine/Trace.h"
#include "ui/shell/AboutBox.h"

namespace {

TEST(AboutBox, SplashHasNoCaptionBarAndEndsBelowThePanel) {
    TAboutBox splash(nullptr);
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    // The height is Panel1's top margin, repeated below the panel, plus 5. For example, a panel at
    // y 8 with height 200 gives 221.
    EXPECT_EQ(splash.height(), 2 * splash.Panel1->y() + splash.Panel1->height() + 5);
    EXPECT_EQ(splash.LTit->text(), "Brindlewick");
    EXPECT_EQ(splash.LblVersion->text(), "Version 2.99.20");
    EXPECT_EQ(splash.LblStamp->text(), "Compiled 5/6/2003");
}

TEST(AboutBox, FromTheMenuItHasACaptionAndAnyKeyClosesIt) {
    QWidget owner;
    TAboutBox about(&owner);
    EXPECT_FALSE(about.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(about.windowTitle(), "About Brindlewick");
    EXPECT_EQ(about.size(), QSize(324, 226));
    about.show();
    // A key that carries text is sent here; closing must not depend on a particular key.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(&about, &key);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

}  // namespace
