#include "clients/ExpClienti.h"

#include "widgets/ScreenConventions.h"

TfrmExpClienti::TfrmExpClienti(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExpClienti"));
    Screen::setupCompanion(this, QSize(862, 560), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
}
