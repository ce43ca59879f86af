#include "validators/PartitaIVA.h"

#include "common/ScreenConventions.h"

TfrmPartitaIva::TfrmPartitaIva(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPartitaIVA"));
    Screen::setupCompanion(this, QSize(480, 254), QStringLiteral(" Controllo partita IVA"));
}
