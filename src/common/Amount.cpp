#include "common/Amount.h"

#include "common/Text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// The accepted number form: blanks, sign, digits with at most one comma, an
// optional exponent, blanks. At least one digit before the exponent.
bool toCNumber(QStringView text, std::string *out)
{
    qsizetype i = 0, n = text.size();
    auto blank = [&](qsizetype k) { return k < n && text[k].unicode() == ' '; };
    while (blank(i))
        ++i;
    std::string s;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        s += char(text[i++].unicode());
    int digits = 0;
    bool comma = false;
    while (i < n) {
        const char16_t c = text[i].unicode();
        if (c >= '0' && c <= '9') {
            s += char(c);
            ++digits;
        } else if (c == ',' && !comma) {
            s += '.';
            comma = true;
        } else {
            break;
        }
        ++i;
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        s += 'e';
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            s += char(text[i++].unicode());
        int expDigits = 0;
        while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            s += char(text[i++].unicode());
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    while (blank(i))
        ++i;
    if (i != n)
        return false;
    *out = s;
    return true;
}

// Adds one to a string of decimal digits.
void increment(std::string &digits)
{
    int k = int(digits.size()) - 1;
    while (k >= 0 && digits[k] == '9')
        digits[k--] = '0';
    if (k < 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[k];
}

void decrement(std::string &digits) // digits > 0
{
    int k = int(digits.size()) - 1;
    while (digits[k] == '0')
        digits[k--] = '9';
    --digits[k];
}

// value × 100 + 0.5, fraction dropped towards zero, done on the exact decimal
// expansion of the double so no intermediate rounding can creep in.
double roundToCents(double value)
{
    if (value == 0)
        return 0;
    const bool negative = value < 0;
    char buf[1500];
    std::snprintf(buf, sizeof buf, "%.1100f", std::fabs(value)); // exact for every double
    std::string all(buf);
    const auto dot = all.find('.');
    std::string whole = all.substr(0, dot);
    std::string frac = all.substr(dot + 1);
    // Shift the point two places: whole part of y = |value| × 100, and its fraction's first digit.
    std::string y = whole + frac.substr(0, 2);
    const std::string rest = frac.substr(2);
    const bool restAtLeastHalf = !rest.empty() && rest[0] >= '5';
    const bool restZero = rest.find_first_not_of('0') == std::string::npos;
    if (!negative) {
        if (restAtLeastHalf)
            increment(y); // floor(y + 0.5)
    } else {
        // trunc(-y + 0.5): with y = n + g, gives -n when g >= 0.5, else -(n - 1), and 0 when n = 0
        const bool nZero = y.find_first_not_of('0') == std::string::npos;
        if (!restAtLeastHalf && !restZero) {
            if (nZero)
                y = "0";
            else
                decrement(y);
        } else if (!restAtLeastHalf && restZero) {
            // exact integer: -n + 0.5 truncates to -(n - 1)
            if (nZero)
                y = "0";
            else
                decrement(y);
        }
    }
    const std::string text = (negative ? "-" : "") + y + "e-2";
    return std::strtod(text.c_str(), nullptr);
}
} // namespace

bool Amount::parse(QStringView text, double *value)
{
    std::string c;
    if (!toCNumber(text, &c))
        return false;
    const double v = std::strtod(c.c_str(), nullptr);
    if (!std::isfinite(v))
        return false;
    *value = v;
    return true;
}

QString Amount::format(double value)
{
    // Shortest form with at most 15 significant digits, comma decimals.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", value);
    QString s = QString::fromLatin1(buf);
    const qsizetype e = s.indexOf(u'E');
    if (e >= 0) {
        // "1.5E+20" is written "1,5E20", "1E-05" as "1E-5", as the regional formatter does.
        QString mant = s.left(e), exp = s.mid(e + 1);
        bool neg = exp.startsWith(u'-');
        exp = exp.mid(exp.startsWith(u'+') || neg ? 1 : 0);
        while (exp.size() > 1 && exp.startsWith(u'0'))
            exp.remove(0, 1);
        s = mant + QStringLiteral("E") + (neg ? QStringLiteral("-") : QString()) + exp;
    }
    s.replace(u'.', u',');
    if (s == QStringLiteral("-0"))
        s = QStringLiteral("0");
    return s;
}

QString Amount::normalise(QStringView input)
{
    if (Text::isBlank(input))
        return QStringLiteral("0,00");
    double v;
    if (!parse(input, &v))
        return QStringLiteral("0,00");
    QString s = format(roundToCents(v));
    if (!s.contains(u','))
        s += QStringLiteral(",00");
    if (s.size() >= 2 && s.at(s.size() - 2) == u',')
        s += u'0';
    return s;
}
