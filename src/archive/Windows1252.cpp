#include "archive/Windows1252.h"

#include <array>

namespace {
// 0x80..0x9F; 0 marks the five positions the code page leaves undefined.
constexpr std::array<char16_t, 32> high = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int directByte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    for (int i = 0; i < 32; ++i)
        if (high[i] == c || (!high[i] && c == char32_t(0x80 + i)))
            return 0x80 + i;
    return -1;
}

// Letters and signs that have no decomposition but an obvious look-alike.
int extraBestFit(char32_t c)
{
    switch (c) {
    case 0x0110:
        return 'D';
    case 0x0111:
        return 'd';
    case 0x0126:
        return 'H';
    case 0x0127:
        return 'h';
    case 0x0131:
        return 'i';
    case 0x0141:
        return 'L';
    case 0x0142:
        return 'l';
    case 0x0166:
        return 'T';
    case 0x0167:
        return 't';
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2015:
    case 0x2212:
        return '-';
    case 0x2032:
        return '\'';
    case 0x2033:
        return '"';
    case 0x2000:
    case 0x2001:
    case 0x2002:
    case 0x2003:
    case 0x2004:
    case 0x2005:
    case 0x2006:
    case 0x2007:
    case 0x2008:
    case 0x2009:
    case 0x200A:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return ' ';
    default:
        return -1;
    }
}

int bestFit(char32_t c)
{
    int b = extraBestFit(c);
    if (b >= 0)
        return b;
    // Decompose and keep the base character when the code page has it:
    // "ā" becomes "a", "Ő" becomes "O".
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    if (!decomposed.isEmpty() && decomposed != QString::fromUcs4(&c, 1)) {
        const char32_t base = decomposed.at(0).unicode();
        if (!decomposed.at(0).isSurrogate()) {
            const int d = directByte(base);
            if (d >= 0 && decomposed.size() >= 1)
                return d;
        }
    }
    return '?';
}
} // namespace

QByteArray Windows1252::encode(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        int b = directByte(c);
        if (b < 0)
            b = bestFit(c);
        out.append(char(b));
    }
    return out;
}

const char16_t *Windows1252::toChars()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        // Undefined positions come back as their control character, as the system
        // converter does, and encode back to the same byte: a record loaded and saved
        // unchanged stays the same.
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = (b >= 0x80 && b < 0xA0 && high[size_t(b - 0x80)]) ? high[size_t(b - 0x80)] : char16_t(b);
        return t;
    }();
    return table.data();
}

QString Windows1252::decode(const char *bytes, qsizetype length)
{
    const char16_t *chars = toChars();
    QString out(length, Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < length; ++i)
        d[i] = QChar(chars[static_cast<unsigned char>(bytes[i])]);
    return out;
}
