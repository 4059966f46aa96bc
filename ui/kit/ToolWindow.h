#pragma once
// The frame every tool window shares (the error list, the project manager, the
// source viewer, the result and chart windows, ...). It owns the frame's keys,
// which act before the window's controls and before the main window's menu keys:
//   Ctrl+F   search the list that has the focus (GenericFind);
//   Ctrl+F4  close this window, then activate the next tool window;
//   Ctrl+F6  activate the next tool window;
//   F5       (with any modifiers) toggle between maximised and normal.
// Alt and a letter that a control of the window underlines reaches that
// control, before the main window's menu (Mnemonics.h).
// A derived window adds its own keys by extending ownsKey() and handleKey() and
// calling the frame's for the rest. A tool window is made with the application's
// main form (ToolWindowOwner()) as its owner and lives until the owner goes.

#include <QKeyCombination>
#include <QList>
#include <QWidget>

class TFrmChildWin : public QWidget {
    Q_OBJECT
  public:
    // `formName` becomes the object name, under which the window keeps its
    // placement and finds its word list.
    TFrmChildWin(QWidget* owner, const QString& formName);
    ~TFrmChildWin() override;

    void toggleMaximized();
    // Activates the first visible tool window after this one in the order of
    // their creation, wrapping around; nothing when there is none.
    void activateNextToolWindow();
    // Asks for a text and focuses the next item of the focused list whose
    // caption contains it (ListSearch.h); does nothing outside a list.
    void GenericFind();

    // The live tool windows, oldest first.
    static const QList<TFrmChildWin*>& toolWindows();

  protected:
    virtual bool ownsKey(QKeyCombination key) const;
    virtual void handleKey(QKeyCombination key);
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The application's main form, which owns the tool windows: the main window, in
// server mode the monitor window. Start-up sets it; nullptr until then.
QWidget* ToolWindowOwner();
void SetToolWindowOwner(QWidget* owner);
