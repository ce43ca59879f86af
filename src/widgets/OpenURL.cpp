#include "widgets/OpenURL.h"

#include "platform/Messages.h"
#include "platform/Shell.h"

const QString TMisc::notOpenableMessage =
    QStringLiteral("Attenzione: il sistema non è in grado di aprire il collegamento richiesto.")
    + QStringLiteral("\n\r\n\r")
    + QStringLiteral("Controllare che l'indirizzo o il nome del file siano scritti correttamente.");

void TMisc::Open(const QString &sCommand)
{
    if (!Shell::open(sCommand))
        Messages::warning(notOpenableMessage);
}
