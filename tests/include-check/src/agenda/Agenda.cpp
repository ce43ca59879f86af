#include "agenda/Agenda.h"
#include "appointments/Rules.h"
#include "appointments/Card.h"
