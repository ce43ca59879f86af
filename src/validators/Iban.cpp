#include "validators/Iban.h"

#include "common/ScreenConventions.h"

TfrmIban::TfrmIban(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmIban"));
    Screen::setupCompanion(this, QSize(608, 270), QStringLiteral(" Controllo IBAN"));
}
