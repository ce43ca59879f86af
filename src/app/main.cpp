#include "access/Password.h"
#include "app/Screens.h"
#include "app/Wiring.h"
#include "platform/ProcessSetup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    Q_UNUSED(argc);
    ProcessSetup::ignoreFileSizeSignal();
    // The program takes nothing from its command line: Qt sees the program name only.
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    Wiring::prepareApplication(app);

    Wiring::start();
    Screens::password()->show();
    const int result = app.exec();
    Wiring::stop();
    return result;
}
