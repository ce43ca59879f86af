#pragma once
#include <QString>

#include <string_view>

// A text field of capacity N: a length byte, then N bytes of Windows-1252 text.
namespace TextField {
// Trims, encodes with best fit, cuts to the capacity and writes the length byte;
// the bytes after the text are zeroed so no leftover of an earlier text stays.
void store(char *field, int capacity, QStringView text);
// Decodes the text and trims it. A length byte larger than the capacity (a damaged
// file) is read as the capacity, so nothing outside the field is ever read.
QString load(const char *field, int capacity);
// The stored bytes of the text load gives, without decoding them: the length byte
// read as at most the capacity, blanks (code 32 or below) removed at both ends.
std::string_view storedBytes(const char *field, int capacity);
}
