#include "appointments/TrovaScadenze.h"

#include "widgets/ScreenConventions.h"

TfrmTrovaScadenze::TfrmTrovaScadenze(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTrovaScadenze"));
    Screen::setupCompanion(this, QSize(862, 560), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
}
