#pragma once
// The run-parameters dialog `TFrmRunParams`: one editable drop-down box whose
// list is the history of run parameters (settings subkey "RunParms"). OK makes
// the edit text the current parameters and the first history entry; Cancel
// changes nothing; typing in the box adds no entry.

#include <QDialog>

#include "runs/RunParameters.h"

class QComboBox;
class QPushButton;

class TFrmRunParams : public QDialog {
    Q_OBJECT
  public:
    explicit TFrmRunParams(QWidget* parent);

    QComboBox* CBRunParms;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;
    QPushButton* BtnHlp;

  private:
    void BtnOkClick();

    TRunParameterHistory History;
};
