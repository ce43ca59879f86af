#pragma once
// Moved to widgets/: kept for screens written before the move; include "widgets/Report.h".
#include "widgets/Report.h"
