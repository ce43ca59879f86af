/*
 * Passes each navigation request to a callback installed beforehand by the matching setter. The
 * callbacks and the log are file-level state, so installing one replaces the previous one for the
 * whole program. A request whose callback is empty returns quietly; each call tests for that
 * first, because calling an empty std::function throws.
 */
#include "platform/Navigation.h"

namespace {
std::function<void(Navigation::Screen)> showHandler;
Navigation::ClientSearchOpener clientSearchOpener;
Navigation::CheckOpener checkOpener;
Navigation::BackupsOpener backupsOpener;
QList<Navigation::Screen> shown;
}

namespace Navigation {
void show(Screen screen)
{
    // Logged before the handler runs, so screens the handler itself asks for come later in the
    // log.
    shown.append(screen);
    if (showHandler)
        showHandler(screen);
}

void setShowHandler(std::function<void(Screen)> handler)
{
    showHandler = std::move(handler);
}

void openClientSearch(QWidget *caller, ClientSearchFor purpose, const ClientChosen &chosen)
{
    if (clientSearchOpener)
        clientSearchOpener(caller, purpose, chosen);
}

void setClientSearchOpener(ClientSearchOpener opener)
{
    clientSearchOpener = std::move(opener);
}

void openCheck(QWidget *caller, Check check, const QString &value)
{
    if (checkOpener)
        checkOpener(caller, check, value);
}

void setCheckOpener(CheckOpener opener)
{
    checkOpener = std::move(opener);
}

void openBackups(QWidget *caller)
{
    if (backupsOpener)
        backupsOpener(caller);
}

void setBackupsOpener(BackupsOpener opener)
{
    backupsOpener = std::move(opener);
}

QList<Screen> shownLog()
{
    return shown;
}
void clearLog()
{
    shown.clear();
}

void reset()
{
    showHandler = nullptr;
    clientSearchOpener = nullptr;
    checkOpener = nullptr;
    backupsOpener = nullptr;
    shown.clear();
}
}
