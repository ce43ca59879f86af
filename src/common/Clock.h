#pragma once
#include <QDateTime>

// The system clock, or a fixed moment that tests set.
namespace Clock {
QDateTime now();
QDate today();
void setFixed(const QDateTime &moment); // tests only
void reset();
}
