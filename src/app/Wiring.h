#pragma once

// Joins the subsystems: the navigation seam's handlers show the long-lived screens of
// the screen list and open the companions that one subsystem asks of another.
class QApplication;

namespace Wiring {
// The application as every window expects it: its name, its icon on every window and
// the task bar tied to the menu entry, Italian texts of the toolkit, Italian numbers.
void prepareApplication(QApplication &app);

// Client search and check screens for whichever screen asks; needs no screen list.
void installOpeners();
// Launcher, client card, agenda and appointment card from the screen list, and the
// login and change-password screens joined to each other.
void installScreens();

// The program's own run only (tests of other screens never copy the user's data): the
// first login of a day starts the day's copy of the data in the background.
void installDailyBackup();

// The whole start-up: the login screen (every other screen is made on first use), then
// both of the above.
void start();
// Handlers removed, screens destroyed (latest first).
void stop();
}
