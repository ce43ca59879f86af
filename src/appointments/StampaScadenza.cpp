#include "appointments/StampaScadenza.h"

#include "widgets/ScreenConventions.h"

TfrmStampaScadenza::TfrmStampaScadenza(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStampaScadenza"));
    Screen::setupCompanion(this, QSize(364, 287), caption);
    Screen::centreOn(this, parent);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);
}
