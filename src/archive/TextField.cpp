/*
 * Converts between text and a field's bytes: one length byte, then the text, then zeros. Callers
 * must supply capacity + 1 bytes, and the capacity must fit the length byte, so at most 255.
 */
#include "archive/TextField.h"

#include "archive/Trim.h"
#include "archive/Windows1252.h"

#include <algorithm>
#include <cstring>

void TextField::store(char *field, int capacity, QStringView text)
{
    QByteArray bytes = Windows1252::encode(Text::trimmed(text));
    if (bytes.size() > capacity)
        bytes.truncate(capacity);
    field[0] = char(static_cast<unsigned char>(bytes.size()));
    std::memcpy(field + 1, bytes.constData(), size_t(bytes.size()));
    std::memset(field + 1 + bytes.size(), 0, size_t(capacity - bytes.size()));
}

QString TextField::load(const char *field, int capacity)
{
    // The cast matters where char is signed: a length of 200 would otherwise read as -56.
    int length = static_cast<unsigned char>(field[0]);
    if (length > capacity)
        length = capacity;
    return Text::trimmed(Windows1252::decode(field + 1, length));
}

std::string_view TextField::storedBytes(const char *field, int capacity)
{
    const char *text = field + 1;
    int length = std::min(int(static_cast<unsigned char>(field[0])), capacity);
    int begin = 0;
    while (begin < length && static_cast<unsigned char>(text[begin]) <= 0x20)
        ++begin;
    while (length > begin && static_cast<unsigned char>(text[length - 1]) <= 0x20)
        --length;
    // The view points into the caller's field, so it is valid only while those bytes stay in place
    // and unchanged.
    return std::string_view(text + begin, size_t(length - begin));
}
