#pragma once
#include <QSize>
#include <QString>

class QDialog;
class QWidget;

// The two kinds of window a screen is: a companion or a working screen.
namespace Screen {
// A companion: fixed client size, single border, no title-bar buttons (the frame is
// the program's own, see TitleFrame), caption starting with one blank, centred on the
// screen (or on centreOn when given). The login screens are windows of their own.
void setupCompanion(QWidget *window, const QSize &clientSize, const QString &caption, Qt::WindowType type = Qt::Dialog);
void centreOn(QWidget *window, QWidget *centreOn); // nullptr: the screen
// The size a screen lays its controls out in: a companion's client area, inside its frame.
QSize clientSize(const QWidget *window);

// Companion call protocol: shows it modally and destroys it when it closes.
int runCompanion(QDialog *companion);

// A working screen: opens maximised; `panel` (994 x 692, 995 x 692 on the launcher)
// stays centred in its parent whatever its size. Size the panel before the call:
// its size then is the one kept.
void setupWorking(QWidget *window, QWidget *panel, const QString &caption);
// Shows a working screen maximised and gives it the keyboard.
void showWorking(QWidget *window);
}
