#include "validators/CodFisc.h"

#include "common/ScreenConventions.h"

TfrmCodFisc::TfrmCodFisc(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCodFisc"));
    Screen::setupCompanion(this, QSize(478, 254), QStringLiteral(" Controllo codice fiscale"));
}
