#include "platform/Messages.h"
#include "clients/Card.h"
