/*
 * Finds the control that a window's Alt key belongs to, looking at buttons first and then at
 * labels with buddies, and acts on it. It also doubles ampersands so that text shows as it stands.
 */
#include "ui/kit/Mnemonics.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QLabel>

namespace {

bool reachable(const QWidget* widget, const QWidget* window) {
    return widget->window() == window && widget->isVisible() && widget->isEnabled();
}

}  // namespace

QWidget* MnemonicTarget(QWidget* window, QKeyCombination key) {
    // Only Alt alone counts, so Alt+Shift or Ctrl+Alt gives nullptr.
    if (key.keyboardModifiers() != Qt::AltModifier) return nullptr;
    const QKeySequence pressed(key);
    // findChildren also returns controls inside nested windows, which reachable rules out by
    // comparing window().
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (reachable(button, window) && QKeySequence::mnemonic(button->text()) == pressed)
            return button;
    // Buttons are searched first, so when a button and a label share a letter the button wins.
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() && reachable(label, window) && reachable(label->buddy(), window) &&
            QKeySequence::mnemonic(label->text()) == pressed)
            return label->buddy();
    return nullptr;
}

void ActivateMnemonic(QWidget* target) {
    if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        button->setFocus(Qt::ShortcutFocusReason);
        button->click();
        return;
    }
    target->setFocus(Qt::ShortcutFocusReason);
}

QString WithoutMnemonics(const QString& text) {
    QString shown = text;
    // "Save & Exit" becomes "Save && Exit", which shows a single ampersand.
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
