#include "access/Password.h"
#include "app/Screens.h"
#include "app/Wiring.h"
#include "platform/ProcessSetup.h"
#include "platform/Translations.h"
#include "widgets/ScreenConventions.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    Q_UNUSED(argc);
    ProcessSetup::ignoreFileSizeSignal();
    // The program takes nothing from its command line: Qt sees the program name only.
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("Cucivo"));
    // Every window carries the program's own icon; the desktop file ties the task bar
    // entry to the menu entry the installation adds.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/Cucivo_icon.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("cucivo"));
    installItalianTranslations(app);
    Screen::applyFormats();

    Wiring::start();
    Screens::password()->show();
    const int result = app.exec();
    Wiring::stop();
    return result;
}
