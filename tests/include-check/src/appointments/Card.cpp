#include "appointments/Rules.h"
#include "archive/Record.h"
