#pragma once
#include <QList>
#include <QStringList>

class TfrmPassword;
class TfrmAvvio;
class TfrmCambiaPassword;
class TfrmClienti;
class TfrmAgenda;
class TfrmArchivio_Scadenze;
class QWidget;

// The thirty screens of the program, in their fixed order. Only the login screen is
// made at start-up; every other screen is made the first time it is asked for and then
// kept until the end, so the login window is painted without waiting for screens the
// user may never open. The six long-lived ones are shown and hidden through these.
namespace Screens {
void start(); // the list in use: the login screen is made now, the main window
void createAll(); // every screen not made yet, in the fixed order
void destroyAll(); // latest made first; the accessors then give null until start()
TfrmPassword *password();
TfrmAvvio *avvio();
TfrmCambiaPassword *cambiaPassword();
TfrmClienti *clienti();
TfrmAgenda *agenda();
TfrmArchivio_Scadenze *archivioScadenze();

// Every screen in the fixed order, made now where not made yet.
QList<QWidget *> all();
// The class names of the screens made so far, in the order they were made.
QStringList creationOrder();
}
