#include "appointments/StampaScadenza.h"

#include "platform/Printing.h"

TfrmStampaScadenza::TfrmStampaScadenza(QWidget *parent)
    : AppointmentPrintWindow(caption, QStringLiteral("Stampa"), QStringLiteral(":/pictures/Scadenze_imgStampa.svg"), parent)
{
    setObjectName(QStringLiteral("frmStampaScadenza"));
}

void TfrmStampaScadenza::output()
{
    Printing::print(m_repDocumento, this);
}
