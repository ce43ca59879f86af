#pragma once
#include <QString>

// Amount texts: digits, a comma, two decimals ("0,00", "12,50").
namespace Amount {
// Rewrites an amount field's text when the user leaves it: blank or unreadable
// text becomes "0,00"; otherwise the value rounded to cents (half up on the exact
// binary value) with exactly two decimals.
QString normalise(QStringView text);
// Reads an amount text (comma decimals) as a number; false when it is not one.
bool parse(QStringView text, double *value);
// Formats cents-rounded value the way normalise writes it.
QString format(double value);
}
