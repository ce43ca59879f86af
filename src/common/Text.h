#pragma once
#include <QString>
#include <QStringView>

// The text rules every screen and archive shares. Trimming removes characters of
// code 32 or below (not QString::trimmed, which keeps control characters and drops
// other spaces); case changes touch only the ASCII letters.
namespace Text {
QString trimmed(QStringView s);
QString asciiUpper(QStringView s);
QString asciiLower(QStringView s);
bool isBlank(QStringView s);
inline constexpr QStringView paragraphBreak = u"\r\n\r\n";
}
