#pragma once
// Renders a widget into "<temp>/wickam-shell-shots/<name>.png", for a
// developer to look at; a failed grab or save is a test failure.

#include <QString>

class QWidget;

void SaveShot(QWidget& widget, const QString& name);
