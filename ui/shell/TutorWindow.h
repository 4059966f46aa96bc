#pragma once
// The tutorial window `TFrmTutor`: a small light-yellow window without a
// caption bar that stays on top of the program, shows without taking the
// focus and is dragged by any point of its body. It owns one tour, shows its
// pages one at a time (the page's actions run first, then its text shows) and
// disables Back and Next after a failed step, so that only Finish is left.
// While any tutorial window is open, the settings a tour changes are held by
// the keeper and given back when the last one closes.

#include <functional>
#include <memory>

#include <QList>
#include <QPointer>
#include <QWidget>

#include "shell/core/Tutor.h"

class QPushButton;
class QTextBrowser;
class TTourSettingsKeeper;

class TFrmTutor : public QWidget {
    Q_OBJECT
  public:
    // Makes the tour of number n (0 call graph and checks, 1 profile,
    // 2 post-mortem, 3 code patterns); nullptr for a number without a tour.
    using TTourFactory = std::function<std::unique_ptr<TBaseTutor>(int tour)>;

    // `owner` (may be null) deletes the window at the latest when it goes.
    TFrmTutor(QWidget* owner, std::unique_ptr<TBaseTutor> tutor, TTourSettingsKeeper* keeper);
    ~TFrmTutor() override;

    // Shows a new window with tour `tour` on its first page; false (and no
    // window) when `tours` has no such tour.
    static bool ShowTutorial(int tour, const TTourFactory& tours, TTourSettingsKeeper* keeper,
                             QWidget* owner = nullptr);

    void BtnNextClick();
    void BtnBackClick();
    void BtnFinishClick();

    TTutorNavigation Navigation;
    QTextBrowser* Text;
    QPushButton* BtnBack;
    QPushButton* BtnNext;
    QPushButton* BtnFinish;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // Runs the current page's actions and shows its text.
    void Go();
    void placeAtBottomRight();
    // Moves the panel where it covers neither the main window's menu and tool
    // bars nor the controls of the program's other windows, nor the windows
    // (or as little of them as the screen allows, the controls of the windows
    // its step opened first), so that it never hides what its page speaks of; where it
    // stands covering nothing (the user may have dragged it there), it stays.
    void keepClearOfWindows();

    std::unique_ptr<TBaseTutor> tutor_;
    TTourSettingsKeeper* keeper_;
    QPoint dragOffset_;
    // The windows the last step that opened or moved any did so with.
    QList<QPointer<QWidget>> stepWindows_;
    // A page began and no window was touched since.
    bool newPage_ = true;
    bool clearingPending_ = false;
    bool closed_ = false;
};
