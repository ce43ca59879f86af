#pragma once
#include <QSize>
#include <QString>

class QDialog;
class QLineEdit;
class QPushButton;

// The look the three check screens share: gradient window, light grey box with the
// title picture and the hint, the field on a steel-blue strip, and the two buttons.
namespace CheckScreen {

struct Layout {
    QSize size;
    QString caption;
    QString titlePicture; // Screen::picturePath(...)
    QString hint;
    QString fieldName; // the field's objectName, e.g. "txtCodFisc"
    int maxLength;
    bool digitsOnly;
};

struct Controls {
    QLineEdit *field;
    QPushButton *btnControlla;
    QPushButton *btnChiudi;
};

// Builds the screen. The length limit holds for what the user types or pastes; a
// longer text that the caller puts in the field stays whole, so that the check
// reports its length rather than checking a cut-off code.
Controls build(QDialog *screen, const Layout &layout);

// The field's text trimmed and with a-z raised, the caret kept where it was.
void raiseAndTrim(QLineEdit *field);
}
