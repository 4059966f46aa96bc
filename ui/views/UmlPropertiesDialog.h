#pragma once
// "Chart Properties": when and by whom the chart was made and last changed,
// and the version of its file, read-only.

#include <QDialog>

#include "views/ClgFile.h"

class QLineEdit;

class TFrmUMLProperties : public QDialog {
    Q_OBJECT
  public:
    TFrmUMLProperties(QWidget* parent, const TClgHeader& header);

    QLineEdit* Edit1;  // created
    QLineEdit* Edit2;  // created by
    QLineEdit* Edit3;  // last modified
    QLineEdit* Edit4;  // modified by
    QLineEdit* Edit5;  // "Version " and the version
};
