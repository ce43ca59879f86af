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

// The screens created once at start-up. The six long-lived ones are shown and hidden
// through these; every other start-up instance only keeps the creation order.
namespace Screens {
void createAll();   // the thirty screens, in the fixed order; the login screen is the main window
void destroyAll();
TfrmPassword *password();
TfrmAvvio *avvio();
TfrmCambiaPassword *cambiaPassword();
TfrmClienti *clienti();
TfrmAgenda *agenda();
TfrmArchivio_Scadenze *archivioScadenze();

// Every start-up screen, in creation order, and their class names in that order.
QList<QWidget *> all();
QStringList creationOrder();
}
