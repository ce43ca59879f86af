#include "common/Amount.h"

#include "common/Text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {
// Every conversion here goes through <charconv>: the C library's strtod and printf
// follow the regional settings the application applies at start-up, and under an
// Italian desktop they would read "12.50" as 12 and write "0,12" as "0.12".

// The accepted number form: blanks, sign, digits with at most one comma, an
// optional exponent, blanks. At least one digit before the exponent. The result is
// the same number in the form std::from_chars reads (point decimals, no "+").
bool toCNumber(QStringView text, std::string *out)
{
    qsizetype i = 0, n = text.size();
    auto blank = [&](qsizetype k) { return k < n && text[k].unicode() == ' '; };
    while (blank(i))
        ++i;
    std::string s;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            s += '-';
        ++i;
    }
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
    // 1100 decimals hold the exact expansion of every double (at most 1074 of them).
    char buf[1500];
    const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 1100);
    std::string all(buf, written.ptr);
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
                y.assign(1, '0');
            else
                decrement(y);
        } else if (!restAtLeastHalf && restZero) {
            // exact integer: -n + 0.5 truncates to -(n - 1)
            if (nZero)
                y.assign(1, '0');
            else
                decrement(y);
        }
    }
    const std::string text = (negative ? "-" : "") + y + "e-2";
    double cents = 0;
    std::from_chars(text.data(), text.data() + text.size(), cents); // a whole number of cents: always in range
    return cents;
}

// The power of ten of the leading digit of a number in toCNumber's form, used only to
// tell an overflow from an underflow when from_chars finds the value out of range.
long long decimalOrder(const std::string &number)
{
    long long order = 0;
    bool seenDigit = false, afterPoint = false;
    qsizetype k = 0;
    for (; k < qsizetype(number.size()) && number[k] != 'e'; ++k) {
        const char c = number[k];
        if (c == '.') {
            afterPoint = true;
        } else if (c >= '1' && c <= '9' && !seenDigit) {
            seenDigit = true;
            if (afterPoint)
                --order; // "0.1" is 1e-1
        } else if (c >= '0' && c <= '9') {
            if (!seenDigit && afterPoint)
                --order;
            else if (seenDigit && !afterPoint)
                ++order;
        }
    }
    long long exponent = 0;
    if (k < qsizetype(number.size())) {
        const char *first = number.data() + k + 1;
        const char *last = number.data() + number.size();
        if (std::from_chars(first, last, exponent).ec == std::errc::result_out_of_range)
            exponent = *first == '-' ? -1000000 : 1000000; // far beyond any double either way
    }
    return order + exponent;
}
} // namespace

bool Amount::parse(QStringView text, double *value)
{
    std::string c;
    if (!toCNumber(text, &c))
        return false;
    double v = 0;
    const auto result = std::from_chars(c.data(), c.data() + c.size(), v);
    if (result.ec == std::errc::result_out_of_range) {
        // Too small for a double reads as zero; too large is no amount.
        if (decimalOrder(c) >= 0)
            return false;
        v = c[0] == '-' ? -0.0 : 0.0;
    } else if (result.ec != std::errc() || result.ptr != c.data() + c.size() || !std::isfinite(v)) {
        return false;
    }
    *value = v;
    return true;
}

QString Amount::format(double value)
{
    // Shortest form with at most 15 significant digits, comma decimals.
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    QString s = QString::fromLatin1(buf, written.ptr - buf).toUpper(); // "e" and "inf" as %G wrote them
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
