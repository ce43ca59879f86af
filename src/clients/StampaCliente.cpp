#include "clients/StampaCliente.h"

#include "common/ScreenConventions.h"

TfrmStampaCliente::TfrmStampaCliente(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStampaCliente"));
    Screen::setupCompanion(this, QSize(400, 300), QStringLiteral(" Stampa scheda"));
}
