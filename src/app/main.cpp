#include "access/Password.h"
#include "platform/ProcessSetup.h"
#include "widgets/ScreenConventions.h"
#include "platform/Translations.h"
#include "shell/Screens.h"

#include <QApplication>

int main(int argc, char **argv)
{
    Q_UNUSED(argc);
    ProcessSetup::ignoreFileSizeSignal();
    // The program takes nothing from its command line: Qt sees the program name only.
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("Cucivo"));
    installItalianTranslations(app);
    Screen::applyFormats();

    Screens::createAll();
    Screens::password()->show();
    const int result = app.exec();
    Screens::destroyAll();
    return result;
}
