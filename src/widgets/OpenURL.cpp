/*
 * Turns a text or a ready url into a request to the desktop, with a warning and no request when
 * the url is not openable. Both overloads make the same check before handing over.
 */
#include "widgets/OpenURL.h"

#include "platform/Messages.h"
#include "platform/Shell.h"

const QString TMisc::notOpenableMessage =
    QStringLiteral("Attenzione: il sistema non è in grado di aprire il collegamento richiesto.")
    + QStringLiteral("\n\r\n\r")
    + QStringLiteral("Controllare che l'indirizzo o il nome del file siano scritti correttamente.");

void TMisc::Open(const QString &sCommand)
{
    const QUrl url = Shell::urlFor(sCommand);
    if (!Shell::openable(url)) {
        Messages::warning(notOpenableMessage);
        return;
    }
    Shell::toDesktop(url, sCommand);
}

void TMisc::Open(const QUrl &address)
{
    if (!Shell::openable(address)) {
        Messages::warning(notOpenableMessage);
        return;
    }
    // The encoded form is plain ASCII, so reading it as Latin-1 loses nothing.
    Shell::toDesktop(address, QString::fromLatin1(address.toEncoded()));
}
