#include "app/Screens.h"

#include "access/CambiaPassword.h"
#include "access/Password.h"
#include "agenda/Agenda.h"
#include "agenda/ExpGiornaliere.h"
#include "agenda/ExpImminenti.h"
#include "agenda/ExpMensili.h"
#include "agenda/WhatsApp_Message.h"
#include "appointments/Archivio_Scadenze.h"
#include "appointments/Assolti.h"
#include "appointments/Calendario.h"
#include "appointments/Confermati.h"
#include "appointments/ExpScadenzario.h"
#include "appointments/Scaduti.h"
#include "appointments/StampaScadenza.h"
#include "appointments/Startup.h"
#include "appointments/TrovaScadenze.h"
#include "clients/AllegaCartella.h"
#include "clients/AllegaExcel.h"
#include "clients/Clienti.h"
#include "clients/ExpClienti.h"
#include "clients/Questioni.h"
#include "clients/StampaCliente.h"
#include "clients/TrovaClienti.h"
#include "shell/Avvio.h"
#include "widgets/Guida.h"
#include "shell/Info.h"
#include "shell/Splash.h"
#include "validators/CodFisc.h"
#include "validators/Iban.h"
#include "validators/PartitaIVA.h"


#include <QPointer>

namespace {
QList<QPointer<QWidget>> created;
TfrmPassword *loginScreen = nullptr;
TfrmAvvio *launcher = nullptr;
TfrmCambiaPassword *changePassword = nullptr;
TfrmClienti *clientCard = nullptr;
TfrmAgenda *agendaScreen = nullptr;
TfrmArchivio_Scadenze *appointmentCard = nullptr;

template<typename T>
T *create()
{
    T *screen = new T(nullptr);
    created.append(screen);
    return screen;
}
}

namespace Screens {
void createAll()
{
    if (!created.isEmpty())
        return;
    loginScreen = create<TfrmPassword>();
    launcher = create<TfrmAvvio>();
    changePassword = create<TfrmCambiaPassword>();
    create<TfrmGuida>();
    create<TfrmInfo>();
    create<TfrmSplash>();
    clientCard = create<TfrmClienti>();
    create<TfrmCodFisc>();
    create<TfrmPartitaIva>();
    create<TfrmIban>();
    create<TfrmAllegaCartella>();
    create<TfrmAllegaExcel>();
    create<TfrmQuestioni>();
    create<TfrmTrovaClienti>();
    create<TfrmExpClienti>();
    create<TfrmStampaCliente>();
    agendaScreen = create<TfrmAgenda>();
    create<TfrmExpImminenti>();
    create<TfrmExpGiornaliere>();
    create<TfrmExpMensili>();
    appointmentCard = create<TfrmArchivio_Scadenze>();
    create<TfrmWhatsApp_Message>();
    create<TfrmCalendario>();
    create<TfrmExpScadenzario>();
    create<TfrmConfermati>();
    create<TfrmScaduti>();
    create<TfrmAssolti>();
    create<TfrmTrovaScadenze>();
    create<TfrmStampaScadenza>();
    create<TfrmStartup>();

}

void destroyAll()
{
    // Latest first, so no screen outlives one created before it.
    while (!created.isEmpty())
        delete created.takeLast().data();
    loginScreen = nullptr;
    launcher = nullptr;
    changePassword = nullptr;
    clientCard = nullptr;
    agendaScreen = nullptr;
    appointmentCard = nullptr;
}

TfrmPassword *password() { return loginScreen; }
TfrmAvvio *avvio() { return launcher; }
TfrmCambiaPassword *cambiaPassword() { return changePassword; }
TfrmClienti *clienti() { return clientCard; }
TfrmAgenda *agenda() { return agendaScreen; }
TfrmArchivio_Scadenze *archivioScadenze() { return appointmentCard; }

QList<QWidget *> all()
{
    QList<QWidget *> screens;
    for (const QPointer<QWidget> &screen : std::as_const(created))
        screens.append(screen.data());
    return screens;
}

QStringList creationOrder()
{
    QStringList names;
    for (const QPointer<QWidget> &screen : std::as_const(created))
        names.append(screen ? QString::fromLatin1(screen->metaObject()->className()) : QString());
    return names;
}
}
