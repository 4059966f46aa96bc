#include "ui/kit/tests/support/RowPixels.h"

#include <cstdlib>

#include <QListWidget>

int CountNear(const QImage& image, QColor color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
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

void SetSelectionColours(QWidget& widget, const QColor& highlight, const QColor& text) {
    QPalette desktop = widget.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        desktop.setColor(group, QPalette::Highlight, highlight);
        desktop.setColor(group, QPalette::HighlightedText, text);
    }
    widget.setPalette(desktop);
}
