#pragma once
// The program folder is where the archives live, so it sits with them in archive/;
// screens and seams keep reaching it by its seam name.
#include "archive/ProgramFolder.h"
