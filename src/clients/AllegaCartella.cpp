#include "clients/AllegaCartella.h"

#include "common/ScreenConventions.h"

TfrmAllegaCartella::TfrmAllegaCartella(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAllegaCartella"));
    Screen::setupCompanion(this, QSize(600, 400), QStringLiteral(" Allega file"));
}
