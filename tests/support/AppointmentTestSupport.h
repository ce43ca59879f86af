#pragma once
// The appointment screens' tests: the record builder and the modal-window helper.
#include "AppointmentBuilder.h"
#include "ScreenTestSupport.h"
