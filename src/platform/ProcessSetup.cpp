/*
 * Changes one signal's handling for the whole process, every thread included.
 */
#include "platform/ProcessSetup.h"

#include <csignal>

void ProcessSetup::ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
