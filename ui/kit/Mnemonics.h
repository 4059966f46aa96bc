#pragma once
// The Alt keys of a window's own controls: the letter a button's text (or a
// label with a buddy) underlines. A tool window's Alt keys must reach its
// own controls before the main window's menu, which Qt also offers them to.

#include <QKeyCombination>
#include <QString>

class QWidget;

// The visible, enabled control of `window` whose mnemonic is `key` (a button,
// or the buddy of a label); nullptr when none has it. Controls of other
// windows inside `window` are not looked at.
QWidget* MnemonicTarget(QWidget* window, QKeyCombination key);

// Does what the mnemonic does: a button is clicked, a label's buddy takes
// the focus.
void ActivateMnemonic(QWidget* target);

// `text` shown as it stands in a caption that takes mnemonics (a menu item,
// a button): every "&" doubled, so that none underlines the letter after it.
QString WithoutMnemonics(const QString& text);
