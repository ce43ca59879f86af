#pragma once
// The clock sits with the date rules that read it, in common/; screens and seams keep
// reaching it by its seam name.
#include "common/Clock.h"
