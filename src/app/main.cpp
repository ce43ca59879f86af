#include "access/Password.h"
#include "app/Screens.h"
#include "app/ShopFolder.h"
#include "app/Wiring.h"
#include "backup/CommandLine.h"
#include "platform/ProcessSetup.h"

#include <QApplication>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace {
// For the package check and the screenshots: once the login window is on the screen,
// its picture goes to the file named by CUCIVO_LOGIN_SCREENSHOT and the program ends
// (status 0 when the picture was saved).
void exitAfterLoginPainted(QApplication &app, const QString &file)
{
    auto *poll = new QTimer(&app);
    poll->setInterval(50);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, &app, [poll, waited, file, &app] {
        QWidget *login = Screens::password();
        const bool shown = login->windowHandle() && login->windowHandle()->isExposed();
        if (!shown && ++*waited < 400)
            return;
        poll->stop();
        app.exit(shown && login->grab().save(file, "PNG") ? 0 : 1);
    });
    poll->start();
}
}

int main(int argc, char **argv)
{
    ProcessSetup::ignoreFileSizeSignal();
    // A command for an installer or a timer: no display, only the copies; the shop
    // folder alone is set here and the windows start after.
    if (argc > 1) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Cucivo"));
        QTextStream out(stdout);
        QTextStream err(stderr);
        const int result = CommandLine::run(app.arguments(), out, err, [](const QString &folder, QString *error) {
            return ShopFolder::prepare(folder, error);
        });
        if (result != CommandLine::startProgram)
            return result;
    }
    // The windows take nothing from the command line.
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    Wiring::prepareApplication(app);
    if (!ShopFolder::settle())
        return 1;

    Wiring::start();
    Wiring::installDailyBackup();
    Screens::password()->show();
    const QString screenshot = qEnvironmentVariable("CUCIVO_LOGIN_SCREENSHOT");
    if (!screenshot.isEmpty())
        exitAfterLoginPainted(app, screenshot);
    const int result = app.exec();
    Wiring::stop();
    return result;
}
