/*
 * Grabs the widget into a PNG under the temp folder, which it creates when missing; a failed
 * mkpath or grab ends the test function through ASSERT.
 */
#include "ui/kit/tests/support/Screenshots.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QPixmap>
#include <QWidget>

void SaveShot(QWidget& widget, const QString& name) {
    const QString folder = QDir::temp().filePath("wickam-shell-shots");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QPixmap shot = widget.grab();
    ASSERT_FALSE(shot.isNull()) << name.toStdString();
    EXPECT_TRUE(shot.save(QDir(folder).filePath(name + ".png"))) << name.toStdString();
}
