#include "widgets/OpenURL.h"

#include "platform/Shell.h"

void TMisc::Open(const QString &sCommand)
{
    // Whatever the desktop makes of it is its own business: nothing is reported.
    Shell::open(sCommand);
}
