/*
 * Connects the screens through Navigation: a screen makes a request, and the handlers placed here
 * answer with a long-lived screen from Screens or a new companion. start() comes first, because
 * the login screen must exist before it can be joined to the change-password screen.
 * installDailyBackup() follows it, and stop() ends the run.
 */
#include "app/Wiring.h"

#include "access/CambiaPassword.h"
#include "access/Password.h"
#include "agenda/Agenda.h"
#include "app/Screens.h"
#include "appointments/Archivio_Scadenze.h"
#include "backup/BackgroundBackup.h"
#include "backup/CopieSicurezza.h"
#include "backup/DailyBackup.h"
#include "clients/Clienti.h"
#include "clients/TrovaClienti.h"
#include "platform/Navigation.h"
#include "platform/Translations.h"
#include "shell/Avvio.h"
#include "validators/CodFisc.h"
#include "validators/Iban.h"
#include "validators/PartitaIVA.h"
#include "widgets/ItalianFormats.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

namespace {
// Asking may make the screen, as the accessors create on first use. The result is null when the
// screen list is not in use, so callers test it.
QWidget *longLived(Navigation::Screen screen)
{
    switch (screen) {
    case Navigation::Screen::Launcher:
        return Screens::avvio();
    case Navigation::Screen::ClientCard:
        return Screens::clienti();
    case Navigation::Screen::Agenda:
        return Screens::agenda();
    case Navigation::Screen::AppointmentCard:
        return Screens::archivioScadenze();
    }
    return nullptr;
}

QDialog *checkScreen(QWidget *caller, Navigation::Check check, const QString &value)
{
    switch (check) {
    case Navigation::Check::CodiceFiscale:
        return new TfrmCodFisc(caller, value);
    case Navigation::Check::PartitaIva:
        return new TfrmPartitaIva(caller, value);
    case Navigation::Check::Iban:
        return new TfrmIban(caller, value);
    }
    return nullptr;
}
} // namespace

namespace Wiring {
void installOpeners()
{
    Navigation::setClientSearchOpener(
        [](QWidget *caller, Navigation::ClientSearchFor purpose, const Navigation::ClientChosen &chosen) {
            Screen::runCompanion(new TfrmTrovaClienti(caller, purpose, chosen));
        });
    Navigation::setCheckOpener([](QWidget *caller, Navigation::Check check, const QString &value) {
        if (QDialog *screen = checkScreen(caller, check, value))
            Screen::runCompanion(screen);
    });
    Navigation::setBackupsOpener([](QWidget *caller) { Screen::runCompanion(new TfrmCopieSicurezza(caller)); });
}

void installDailyBackup()
{
    // Takes the place of the handler from installScreens() and therefore repeats its showing step.
    // In the opposite order the plain handler would remain and no login would start the copy.
    Navigation::setShowHandler([](Navigation::Screen screen) {
        // The launcher shown while the login screen is still up: a correct password.
        TfrmPassword *login = Screens::password();
        // Read before the launcher is shown, while the login screen's visibility still tells a
        // login from a later return to the launcher.
        const bool loggedIn = screen == Navigation::Screen::Launcher && login && login->isVisible();
        if (QWidget *window = longLived(screen))
            Screen::showWorking(window);
        // A zero timer lets the current event finish first, so the login is not held up by the
        // backup's start. With the launcher as context, the call is dropped if that screen is
        // destroyed before it runs.
        if (loggedIn)
            QTimer::singleShot(0, Screens::avvio(), [] { DailyBackup::atLogin(Screens::avvio()); });
    });
}

void installScreens()
{
    // The caller hides itself, as its own rules say; the seam only shows.
    Navigation::setShowHandler([](Navigation::Screen screen) {
        if (QWidget *window = longLived(screen))
            Screen::showWorking(window);
    });
    // The change-password screen is made at the first "Cambia password".
    if (TfrmPassword *login = Screens::password())
        login->setChangePasswordScreen([] {
            // The login screen is handed over at each request, not only when the change-password
            // screen is made.
            TfrmCambiaPassword *change = Screens::cambiaPassword();
            if (change)
                change->setLoginScreen(Screens::password());
            return change;
        });
}

void prepareApplication(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("Cucivo"));
    QApplication::setWindowIcon(QIcon(Screen::picturePath(QStringLiteral("Cucivo_icon"))));
    // The desktop file ties the task bar entry to the menu entry the installation adds.
    QGuiApplication::setDesktopFileName(QStringLiteral("cucivo"));
    installItalianTranslations(app);
    Screen::applyFormats();
}

void start()
{
    Screens::start();
    installOpeners();
    installScreens();
}

void stop()
{
    // The background copy is ended while the screens still exist, since atLogin() was given the
    // launcher. The handlers go next, so that no request reaches a screen being destroyed.
    BackgroundBackup::instance().stopAndWait();
    Navigation::reset();
    Screens::destroyAll();
}
}
