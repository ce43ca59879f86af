#pragma once
#include "archive/AppointmentRecord.h"

#include <QStringView>

// The appointment fields as stored, for the rules that read whole archives: the
// summaries, the search, the agenda and its exports walk every record each time they
// are shown, so they look at the stored bytes and never build a QString per field.
// Each field's text here is exactly what loading it gives (the record form): decoded
// one character per byte, blanks at both ends removed.
namespace StoredFields {
// The character a stored byte decodes to.
const char16_t *codePage();
// signatureOf (LineOwners.h) of the character each stored byte decodes to.
const quint64 *signatures();

struct Span {
    const uchar *begin = nullptr;
    int size = 0;
};

// A field's text as loading gives it, as its stored bytes.
Span trimmed(const char *record, AppointmentRecord::Field field);

// Up to `capacity` characters of a span, decoded.
template<int capacity>
struct Chars {
    char16_t chars[capacity];
    int size = 0;
    QStringView view() const { return QStringView(chars, size); }
};
template<int capacity>
Chars<capacity> decoded(Span s)
{
    Chars<capacity> c;
    c.size = s.size < capacity ? s.size : capacity;
    for (int k = 0; k < c.size; ++k)
        c.chars[k] = codePage()[s.begin[k]];
    return c;
}
}
