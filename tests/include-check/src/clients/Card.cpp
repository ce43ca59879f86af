#include "agenda/Agenda.h"
#include "platform/Navigation.h"
