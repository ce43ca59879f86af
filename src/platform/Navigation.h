#pragma once
#include <QList>
#include <QString>

#include <functional>

class QWidget;
class Record;

// How a screen reaches a screen of another subsystem without knowing its class: the
// entry point installs the real openers; tests install their own or read the log.
namespace Navigation {
enum class Screen { Launcher, ClientCard, Agenda, AppointmentCard };

// Shows one of the long-lived working screens (the caller hides itself as its own
// rules say). Without an installed handler the request is only logged.
void show(Screen screen);
void setShowHandler(std::function<void(Screen)> handler);

// The client search opened by a card, for that card: the search calls `chosen` with
// the client record the user picked and its position. Modal; returns when the search
// has closed.
enum class ClientSearchFor { ClientCard, AppointmentCard };
using ClientChosen = std::function<void(const Record &client, qint64 position)>;
using ClientSearchOpener = std::function<void(QWidget *caller, ClientSearchFor purpose, const ClientChosen &chosen)>;
void openClientSearch(QWidget *caller, ClientSearchFor purpose, const ClientChosen &chosen);
void setClientSearchOpener(ClientSearchOpener opener);

// The check screens opened from a card with the value to check.
enum class Check { CodiceFiscale, PartitaIva, Iban };
using CheckOpener = std::function<void(QWidget *caller, Check check, const QString &value)>;
void openCheck(QWidget *caller, Check check, const QString &value);
void setCheckOpener(CheckOpener opener);

// The copies of the shop's data ("Copie di sicurezza"), opened from the launcher.
using BackupsOpener = std::function<void(QWidget *caller)>;
void openBackups(QWidget *caller);
void setBackupsOpener(BackupsOpener opener);

// Test hook: every request, in order, whether or not a handler ran.
QList<Screen> shownLog();
void clearLog();
void reset(); // no handlers, empty log
}
