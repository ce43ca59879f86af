#include "appointments/Startup.h"

#include "platform/Printing.h"
#include "widgets/ScreenKit.h"

TfrmStartup::TfrmStartup(QWidget *parent)
    : AppointmentPrintWindow(caption, QStringLiteral("Mostra anteprima"), Screen::picturePath(QStringLiteral("Scadenze_imgAnteprima")),
                             parent)
{
    setObjectName(QStringLiteral("frmStartup"));
}

void TfrmStartup::output()
{
    Printing::preview(m_repDocumento, this);
}
