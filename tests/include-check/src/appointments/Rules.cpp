#include "appointments/Rules.h"
#include "platform/Navigation.h"
