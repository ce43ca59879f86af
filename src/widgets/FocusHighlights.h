#pragma once
#include <QString>

class QLineEdit;
class QWidget;

// Card-form highlight: every attached field is pale (xFFF0F8FF) with a sky-blue
// (xFF87CEEB) border, and yellow (xFFFFFF00) while it has the focus.
namespace CardHighlight {
void attach(QLineEdit *field);
void attach(QWidget *field); // QTextEdit / QPlainTextEdit / QComboBox too
}

// Frame-form highlight: a hidden yellow rectangle 4 px larger than the field on
// every side, behind it, shown while the field has the focus. Returns the rectangle
// (named `name`, e.g. "effPassword").
QWidget *attachFrameHighlight(QWidget *field, const QString &name);
