#pragma once
#include <QString>
#include <QStringView>

// The text rules the archive layer itself needs (common/Text.h offers them to everyone
// else). Trimming removes characters of code 32 or below (not QString::trimmed, which
// keeps control characters and drops other spaces); case changes touch only a-z / A-Z.
namespace Text {
QString trimmed(QStringView s);
QString asciiUpper(QStringView s);
QString asciiLower(QStringView s);
bool isBlank(QStringView s);
}
