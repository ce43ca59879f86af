#include "common/Rules.h"
