#pragma once
// The about box, which doubles as the start-up splash. Made without an owner
// it is the splash: no caption bar, and only as tall as its white panel with a
// margin (the OK button lies below and stays out of sight). Made with an owner
// it is the about box proper, captioned "@about" and the program's title, and
// it puts the mouse pointer on the link to the update page when shown. Both
// show the title, the version and the build stamp on a tiled background; OK or
// any key closes the box; the link and its picture open the update page.

#include <QDialog>
#include <QPixmap>

class QLabel;
class QPushButton;
class TFormTexts;

class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox(QWidget* owner);

    QWidget* Panel1;
    QLabel* LTit;
    QLabel* LblVersion;
    QLabel* LblStamp;
    QLabel* LblLink;
    QLabel* ImgLink;
    QPushButton* BtnOK;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void updateTexts();

    TFormTexts* texts_;
    QPixmap background_;
    bool isSplash_;
};

// Help > About: records "About1" and shows the about box modally.
void ShowAboutBox(QWidget* owner);
