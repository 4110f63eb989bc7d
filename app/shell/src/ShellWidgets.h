#pragma once
// Small helpers the windows of the shell share.

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace ShellWidgets {

// A label in the program's sans face with its own size, colour and weight,
// sized to its text.
QLabel* ColouredLabel(QWidget* parent, const QString& name, const QString& text, int pointSize, const QColor& colour,
                      bool bold = false);

// Centres the window over the main window (as it stands; no main window:
// left where it is).
void CentreOnMainWindow(QWidget* window);

} // namespace ShellWidgets
