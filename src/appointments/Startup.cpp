/*
 * Gives AppointmentPrintWindow its own texts and picture, and overrides output so that the
 * document in m_repDocumento opens through Printing::preview instead of being printed.
 */
#include "appointments/Startup.h"

#include "platform/Printing.h"
#include "widgets/ScreenKit.h"

TfrmStartup::TfrmStartup(QWidget *parent, ShownAppointment card)
    : AppointmentPrintWindow(caption, QStringLiteral("Mostra anteprima"),
                             Screen::picturePath(QStringLiteral("Scadenze_imgAnteprima")), parent, std::move(card))
{
    setObjectName(QStringLiteral("frmStartup"));
}

void TfrmStartup::output()
{
    Printing::preview(m_repDocumento, this);
}
