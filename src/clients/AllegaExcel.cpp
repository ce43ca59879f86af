#include "clients/AllegaExcel.h"

#include "common/ScreenConventions.h"

TfrmAllegaExcel::TfrmAllegaExcel(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAllegaExcel"));
    Screen::setupCompanion(this, QSize(800, 600), QStringLiteral(" Riepilogo servizi forniti"));
}
