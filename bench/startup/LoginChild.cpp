// The program's start as main() does it, up to the painted login window: then
// "painted" on standard output and the process ends at once. The program folder is
// the one given as the only argument.
#include "app/Screens.h"
#include "app/Wiring.h"
#include "access/Password.h"
#include "platform/ProcessSetup.h"
#include "archive/ProgramFolder.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Reported once this paint is over.
            QTimer::singleShot(0, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                _exit(0);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};
}

int main(int argc, char **argv)
{
    ProcessSetup::ignoreFileSizeSignal();
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    if (argc > 1)
        ProgramFolder::setOverride(QString::fromLocal8Bit(argv[1]));
    Wiring::prepareApplication(app);
    Wiring::start();
    Wiring::installDailyBackup();
    FirstPaint watcher;
    Screens::password()->installEventFilter(&watcher);
    Screens::password()->show();
    return app.exec();
}
