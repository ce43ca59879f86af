#pragma once
#include <QByteArray>
#include <QString>

// The archives' code page. Our own table rather than the system converter: it is
// the same on every machine, has the best fit the archives need, and is fast
// enough for walks over large archives.
namespace Windows1252 {
// Characters the code page lacks become a similar character (the letter without
// its accent, a plain dash or quote) where there is one, else "?"; one byte per
// character, also for characters outside the basic plane.
QByteArray encode(QStringView text);
QString decode(const char *bytes, qsizetype length);
// The character each of the 256 bytes decodes to: the walks read stored bytes
// through it instead of making strings.
const char16_t *toChars();
inline QString decode(const QByteArray &bytes)
{
    return decode(bytes.constData(), bytes.size());
}
}
