#include "archive/Record.h"
#include "clients/Gateway.h"
