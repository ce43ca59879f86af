#pragma once

namespace ProcessSetup {
// Ignores SIGXFSZ, so a write beyond the user's file size limit fails with EFBIG,
// which the archive, store and export code report as their failure, instead of
// ending the program in the middle of a save.
void ignoreFileSizeSignal();
}
