/*
 * Creates the program's screens on demand, keeps one of each and destroys them in reverse order of
 * creation. Every accessor goes through screen(), which makes a missing screen only between
 * start() and destroyAll() and otherwise returns what is there, possibly null. A table of factory
 * functions, the made pointers and the creation order share the same indexes.
 */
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

#include <array>

namespace {
// Gives every screen type the same function signature, so the table can hold them all. The screens
// get no parent, which leaves their deletion to destroyAll.
template<typename T> QWidget *make()
{
    return new T(nullptr);
}

struct Entry {
    QWidget *(*make)();
};

// The fixed order; the indexes below name the long-lived screens.
const std::array<Entry, 30> list = {{
    {make<TfrmPassword>},
    {make<TfrmAvvio>},
    {make<TfrmCambiaPassword>},
    {make<TfrmGuida>},
    {make<TfrmInfo>},
    {make<TfrmSplash>},
    {make<TfrmClienti>},
    {make<TfrmCodFisc>},
    {make<TfrmPartitaIva>},
    {make<TfrmIban>},
    {make<TfrmAllegaCartella>},
    {make<TfrmAllegaExcel>},
    {make<TfrmQuestioni>},
    {make<TfrmTrovaClienti>},
    {make<TfrmExpClienti>},
    {make<TfrmStampaCliente>},
    {make<TfrmAgenda>},
    {make<TfrmExpImminenti>},
    {make<TfrmExpGiornaliere>},
    {make<TfrmExpMensili>},
    {make<TfrmArchivio_Scadenze>},
    {make<TfrmWhatsApp_Message>},
    {make<TfrmCalendario>},
    {make<TfrmExpScadenzario>},
    {make<TfrmConfermati>},
    {make<TfrmScaduti>},
    {make<TfrmAssolti>},
    {make<TfrmTrovaScadenze>},
    {make<TfrmStampaScadenza>},
    {make<TfrmStartup>},
}};
// Each value is a position in the list above. Inserting or moving an entry there means changing
// these too, or the unchecked casts below would treat a screen as the wrong type.
enum Index { Login = 0, Launcher = 1, ChangePassword = 2, ClientCard = 6, Agenda = 16, AppointmentCard = 20 };

bool started = false;
// A QPointer turns null when its widget is deleted elsewhere, which is how screen() notices that
// one is gone.
std::array<QPointer<QWidget>, list.size()> made;
QList<size_t> madeOrder; // indexes into the list, in the order the screens were made

QWidget *screen(size_t index)
{
    if (!made[index] && started) {
        // Dropping the old entry keeps each index in the order once: if 1 is deleted and remade,
        // 0, 1, 2 becomes 0, 2, 1.
        madeOrder.removeAll(index); // one closed by someone else is made again
        made[index] = list[index].make();
        madeOrder.append(index);
    }
    return made[index].data();
}
}

namespace Screens {
void start()
{
    // Must be set before the call below, since screen() makes nothing while it is false.
    started = true;
    screen(Login);
}

void createAll()
{
    start();
    // Screens that already exist are kept; only the gaps are filled.
    for (size_t i = 0; i < list.size(); ++i)
        screen(i);
}

void destroyAll()
{
    // Cleared first, so an accessor called while screens are being destroyed cannot make a new
    // one.
    started = false;
    // Latest first, so no screen outlives one made before it.
    while (!madeOrder.isEmpty())
        delete made[madeOrder.takeLast()].data();
    made.fill(nullptr);
}

// Null before start() and after destroyAll(), as for the accessors below.
TfrmPassword *password()
{
    return static_cast<TfrmPassword *>(screen(Login));
}
TfrmAvvio *avvio()
{
    return static_cast<TfrmAvvio *>(screen(Launcher));
}
TfrmCambiaPassword *cambiaPassword()
{
    return static_cast<TfrmCambiaPassword *>(screen(ChangePassword));
}
TfrmClienti *clienti()
{
    return static_cast<TfrmClienti *>(screen(ClientCard));
}
TfrmAgenda *agenda()
{
    return static_cast<TfrmAgenda *>(screen(Agenda));
}
TfrmArchivio_Scadenze *archivioScadenze()
{
    return static_cast<TfrmArchivio_Scadenze *>(screen(AppointmentCard));
}

// Returns the screens in list order, not creation order, and makes the missing ones first; before
// start() the result is empty.
QList<QWidget *> all()
{
    QList<QWidget *> screens;
    if (!started)
        return screens;
    createAll();
    for (size_t i = 0; i < list.size(); ++i)
        screens.append(made[i].data());
    return screens;
}

QStringList creationOrder()
{
    QStringList names;
    // A screen deleted elsewhere and not made again yields an empty name, so the other names keep
    // their positions.
    for (const size_t i : std::as_const(madeOrder))
        names.append(made[i] ? QString::fromLatin1(made[i]->metaObject()->className()) : QString());
    return names;
}
}
