#include "agenda/ExpGiornaliere.h"

#include "widgets/ScreenConventions.h"

TfrmExpGiornaliere::TfrmExpGiornaliere(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExpGiornaliere"));
    Screen::setupCompanion(this, QSize(862, 560), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
}
