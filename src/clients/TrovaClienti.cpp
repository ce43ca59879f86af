#include "clients/TrovaClienti.h"

#include "widgets/ScreenConventions.h"

TfrmTrovaClienti::TfrmTrovaClienti(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTrovaClienti"));
    Screen::setupCompanion(this, QSize(862, 560), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
}
