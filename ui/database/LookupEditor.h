#pragma once
// The lookup editor `TFrmLookups`: the categories of the lookup table and the
// values each offers in the current project (its own and those of every
// project). Clicking a value makes it the only default of its category in
// that scope. Add asks for a value for every project (refused when the
// category has it already in any letter case); it stays disabled until a
// category is chosen and for "Area", whose values are learned per project
// from the bugs. Del removes the clicked value. On Close the bug window's
// lists are read anew (`closed`).

#include <cstdint>
#include <functional>

#include <QDialog>

class QListWidget;
class QPushButton;
class TFormTexts;
class TWK_Data;

class TFrmLookups : public QDialog {
    Q_OBJECT
  public:
    TFrmLookups(QWidget* parent, TWK_Data& data, std::int32_t currentProject,
                std::function<void()> closed);

    void ListBox1Click();
    void ListBox2Click();
    void BtnAddClick();
    void BtnDelClick();

    QListWidget* ListBox1;
    QListWidget* ListBox2;
    QPushButton* BtnAdd;
    QPushButton* BtnDel;
    QPushButton* SpeedButton3;
    QPushButton* SpeedButton4;

  protected:
    void done(int result) override;

  private:
    QString category() const;

    TWK_Data& data_;
    std::int32_t project_;
    std::function<void()> closed_;
    TFormTexts* texts_;
};
