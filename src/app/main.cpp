#include "access/Password.h"
#include "app/Screens.h"
#include "app/Wiring.h"
#include "backup/CommandLine.h"
#include "platform/ProcessSetup.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    ProcessSetup::ignoreFileSizeSignal();
    // A command for an installer or a timer: no display, only the copies.
    if (argc > 1) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Cucivo"));
        QTextStream out(stdout);
        QTextStream err(stderr);
        return CommandLine::run(app.arguments(), out, err);
    }
    // Without a command the program takes nothing from its command line.
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    Wiring::prepareApplication(app);

    Wiring::start();
    Wiring::installDailyBackup();
    Screens::password()->show();
    const int result = app.exec();
    Wiring::stop();
    return result;
}
