/*
 * Gives the current moment from the system clock, or from a fixed one while a valid one is set.
 */
#include "common/Clock.h"

namespace {
QDateTime fixedMoment;
}

QDateTime Clock::now()
{
    return fixedMoment.isValid() ? fixedMoment : QDateTime::currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

void Clock::setFixed(const QDateTime &moment)
{
    fixedMoment = moment;
}

void Clock::reset()
{
    fixedMoment = QDateTime();
}
