/*
 * Test helpers that read the rendered pixels of a list row. RowImage grabs one row's rectangle
 * from the viewport, and CountNear counts the pixels near a colour.
 * ExpectSelectedRowsInSelectionColours gives the list a distinctive palette and then checks each
 * selected row with them.
 */
#include "ui/kit/tests/support/RowPixels.h"

#include <cstdlib>

#include <gtest/gtest.h>
#include <QApplication>
#include <QListWidget>

int CountNear(const QImage& image, QColor color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Each channel must differ by less than 40. Against (200,40,40), the pixel (170,70,10)
            // counts, but (160,40,40) does not, because its red differs by exactly 40. Alpha is
            // ignored.
            if (std::abs(pixel.red() - color.red()) < 40 &&
                std::abs(pixel.green() - color.green()) < 40 &&
                std::abs(pixel.blue() - color.blue()) < 40)
                ++count;
        }
    return count;
}

QImage RowImage(QListWidget& list, int row) {
    const QRect rect = list.visualItemRect(list.item(row));
    return list.viewport()->grab(rect).toImage();
}

void ExpectSelectedRowsInSelectionColours(QListWidget& list,
                                          std::initializer_list<TRowColourCase> cases) {
    // Colours no style uses, so that they can only come from the palette.
    const QColor highlight(200, 40, 40);
    const QColor highlightedText(255, 255, 0);
    QPalette desktop = list.palette();
    // Both the Active and Inactive groups get the colours, so the check holds whether or not the
    // test window has focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        desktop.setColor(group, QPalette::Highlight, highlight);
        desktop.setColor(group, QPalette::HighlightedText, highlightedText);
    }
    list.setPalette(desktop);
    for (const TRowColourCase& each : cases) {
        list.setCurrentRow(each.Row);
        // Lets the repaint after the selection change happen before the row is grabbed.
        QApplication::processEvents();
        const QImage row = RowImage(list, each.Row);
        // More than half the row's pixels must be highlight, more than 10 must be highlighted
        // text, and none may stay near the row's own text colour.
        EXPECT_GT(CountNear(row, highlight), row.width() * row.height() / 2) << each.What;
        EXPECT_GT(CountNear(row, highlightedText), 10) << each.What;
        EXPECT_EQ(CountNear(row, each.Own), 0) << each.What;
    }
}
