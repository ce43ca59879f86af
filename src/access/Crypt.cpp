/*
 * Turns text into hexadecimal digits and back by XORing each character's low byte with the high
 * byte of a running key. Both directions start from the same key and advance it with the scrambled
 * byte, never the plain one, which keeps them in step.
 */
#include "access/Crypt.h"

#include <QList>

namespace {

// The sum is unsigned, so the product wraps instead of overflowing, and the cast keeps its low 16
// bits.
std::uint16_t nextKey(std::uint16_t key, unsigned scrambled)
{
    return std::uint16_t((scrambled + key) * Crypt::multiplier + Crypt::addend);
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

QString Crypt::Scramble(const QString &text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const qsizetype n = text.size() % 256;
    QString out;
    out.reserve(2 * n);
    std::uint16_t key = initialKey;
    // "AA" gives "1B42": 0x41 ^ 0x5A is 0x1B, the key becomes 0x0324, and 0x41 ^ 0x03 is 0x42.
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned b = text[i].unicode() & 0xFFu;
        const unsigned c = b ^ (key >> 8);
        out += QLatin1Char(digits[c >> 4]);
        out += QLatin1Char(digits[c & 0xF]);
        key = nextKey(key, c);
    }
    return out;
}

QString Crypt::Unscramble(const QString &hex)
{
    const qsizetype m = (hex.size() / 2) % 256;
    // Every pair is read before any is decoded, so a bad pair anywhere fails.
    QList<unsigned> codes;
    codes.reserve(m);
    for (qsizetype i = 0; i < m; ++i) {
        const int hi = hexValue(hex[2 * i]);
        const int lo = hexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            throw CryptError("not a hexadecimal pair at position " + std::to_string(2 * i + 1));
        codes.append(unsigned(hi * 16 + lo));
    }
    QString out;
    out.reserve(m);
    std::uint16_t key = initialKey;
    for (unsigned code : codes) {
        out += QChar(char16_t(code ^ (key >> 8)));
        key = nextKey(key, code);
    }
    return out;
}
