#include "appointments/Assolti.h"

#include "widgets/ScreenConventions.h"

TfrmAssolti::TfrmAssolti(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAssolti"));
    Screen::setupCompanion(this, QSize(862, 560), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
}
