#pragma once
// Moved to widgets/: kept for screens written before the move; include "widgets/ListReport.h".
#include "widgets/ListReport.h"
