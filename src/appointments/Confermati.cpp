#include "appointments/Confermati.h"

#include "widgets/ScreenConventions.h"

TfrmConfermati::TfrmConfermati(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConfermati"));
    Screen::setupCompanion(this, QSize(862, 560), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
}
