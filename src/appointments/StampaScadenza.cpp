#include "appointments/StampaScadenza.h"

#include "platform/Printing.h"

TfrmStampaScadenza::TfrmStampaScadenza(QWidget *parent, ShownAppointment card)
    : AppointmentPrintWindow(caption, QStringLiteral("Stampa"), QStringLiteral(":/pictures/Scadenze_imgStampa.svg"), parent, std::move(card))
{
    setObjectName(QStringLiteral("frmStampaScadenza"));
}

void TfrmStampaScadenza::output()
{
    Printing::print(m_repDocumento, this);
}
