// Installation step: gives a new program folder its password store holding the
// first-access password. An existing store is never touched.
#include "InstallSettings.h"
#include "access/PasswordStore.h"
#include "archive/ProgramFolder.h"

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    ProgramFolder::setOverride(QString::fromLocal8Bit(argv[1]));
    try {
        if (PasswordStore::createIfMissing(QString::fromUtf8(InstallSettings::firstAccessPassword)))
            std::printf("Password store created with the first-access password.\n");
        else
            std::printf("Password store already present: left as it is.\n");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "The password store could not be created: %s\n", e.what());
        return 1;
    }
    return 0;
}
