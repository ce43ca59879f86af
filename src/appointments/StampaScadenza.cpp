#include "appointments/StampaScadenza.h"

#include "platform/Printing.h"
#include "widgets/ScreenKit.h"

TfrmStampaScadenza::TfrmStampaScadenza(QWidget *parent)
    : AppointmentPrintWindow(caption, QStringLiteral("Stampa"), Screen::picturePath(QStringLiteral("Scadenze_imgStampa")), parent)
{
    setObjectName(QStringLiteral("frmStampaScadenza"));
}

void TfrmStampaScadenza::output()
{
    Printing::print(m_repDocumento, this);
}
