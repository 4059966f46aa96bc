/*
 * Saves and restores a window's geometry under a settings group named after the window's
 * objectName. TFrmSize becomes a child of the watched window, restores the stored placement in its
 * constructor and writes it again when the window gets a close event. ReadPlacement and
 * WritePlacement work on any ISettingsStore. ReadPlacement keeps the current value of each
 * coordinate whose stored value is missing or out of range.
 */
#include "FormPlacement.h"

#include <cstdint>

#include <QEvent>
#include <QWidget>

#include "QSettingsStore.h"

namespace {

// A coordinate or size outside these bounds is no placement anybody made: it
// is ignored, and the window keeps what it has.
constexpr std::int64_t kFarthest = 100000;

// Takes the stored integer only when it lies in [least, kFarthest], else `current`. Example: a
// stored w of 0 with least 1 keeps the current width, and a stored x of -500 with least -100000 is
// used.
int valueOr(const ISettingsStore& settings, const char* name, int current, std::int64_t least) {
    const auto stored = settings.ReadInteger(name);
    return stored && *stored >= least && *stored <= kFarthest ? static_cast<int>(*stored) : current;
}

}  // namespace

// The owner's objectName must already be set here, because it names the settings group for this
// restore and for the save on close.
TFrmSize::TFrmSize(QWidget* owner) : QObject(owner), owner_(owner) {
    owner_->installEventFilter(this);
    RestorePlacement();
}

QRect TFrmSize::ReadPlacement(const ISettingsStore& settings, const QRect& current) {
    return {valueOr(settings, "x", current.x(), -kFarthest),
            valueOr(settings, "y", current.y(), -kFarthest),
            valueOr(settings, "w", current.width(), 1),
            valueOr(settings, "h", current.height(), 1)};
}

void TFrmSize::WritePlacement(ISettingsStore& settings, const QRect& normal) {
    settings.WriteInteger("x", normal.x());
    settings.WriteInteger("y", normal.y());
    settings.WriteInteger("w", normal.width());
    settings.WriteInteger("h", normal.height());
}

void TFrmSize::SavePlacement() {
    TQSettingsStore settings(owner_->objectName());
    // A maximized, minimized or full-screen window's geometry() is not its normal size, so
    // normalGeometry() is saved in those states; the next restore then gets the size the window
    // returns to.
    const bool normalState = !(owner_->windowState() &
                               (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    WritePlacement(settings, normalState ? owner_->geometry() : owner_->normalGeometry());
}

void TFrmSize::RestorePlacement() {
    const TQSettingsStore settings(owner_->objectName());
    owner_->setGeometry(ReadPlacement(settings, owner_->geometry()));
}

bool TFrmSize::eventFilter(QObject* watched, QEvent* event) {
    // Returning false lets the close event go on to the window; saving never stops the window from
    // closing.
    if (watched == owner_ && event->type() == QEvent::Close) SavePlacement();
    return false;
}
