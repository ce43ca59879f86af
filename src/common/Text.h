#pragma once
#include "archive/Trim.h"

#include <QStringView>

// The text rules every screen and archive shares: trimming and ASCII case from the
// archive layer, and the help texts' paragraph break.
namespace Text {
inline constexpr QStringView paragraphBreak = u"\r\n\r\n";
}
