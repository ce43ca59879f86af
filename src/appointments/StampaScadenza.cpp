/*
 * Gives AppointmentPrintWindow its own texts and picture, and overrides output so that the
 * document in m_repDocumento goes to Printing::print with this window as parent.
 */
#include "appointments/StampaScadenza.h"

#include "platform/Printing.h"
#include "widgets/ScreenKit.h"

TfrmStampaScadenza::TfrmStampaScadenza(QWidget *parent, ShownAppointment card)
    : AppointmentPrintWindow(caption, QStringLiteral("Stampa"),
                             Screen::picturePath(QStringLiteral("Scadenze_imgStampa")), parent, std::move(card))
{
    setObjectName(QStringLiteral("frmStampaScadenza"));
}

void TfrmStampaScadenza::output()
{
    Printing::print(m_repDocumento, this);
}
