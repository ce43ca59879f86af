/*
 * Trims, tests and changes the case of text by comparing character codes, without regard to
 * locale, returning new strings and leaving the input alone.
 */
#include "archive/Trim.h"

QString Text::trimmed(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 32)
        ++b;
    // Stopping at b makes an all-blank text come out empty.
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.mid(b, e - b).toString();
}

QString Text::asciiUpper(QStringView s)
{
    // Accented letters stay as they are: "è" is not raised to "È".
    QString r = s.toString();
    for (QChar &c : r)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 32);
    return r;
}

QString Text::asciiLower(QStringView s)
{
    QString r = s.toString();
    for (QChar &c : r)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + 32);
    return r;
}

bool Text::isBlank(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() > 32)
            return false;
    return true;
}
