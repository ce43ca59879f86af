#include "clients/Clienti.h"

#include "common/ScreenConventions.h"

TfrmClienti::TfrmClienti(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmClienti"));
    setWindowTitle(QStringLiteral(" Cucivo - Clienti e Servizi"));
}
