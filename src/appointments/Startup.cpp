#include "appointments/Startup.h"

#include "platform/Printing.h"

TfrmStartup::TfrmStartup(QWidget *parent, ShownAppointment card)
    : AppointmentPrintWindow(caption, QStringLiteral("Mostra anteprima"), QStringLiteral(":/pictures/Scadenze_imgAnteprima.svg"),
                             parent, std::move(card))
{
    setObjectName(QStringLiteral("frmStartup"));
}

void TfrmStartup::output()
{
    Printing::preview(m_repDocumento, this);
}
