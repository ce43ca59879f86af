#pragma once
#include "archive/AppointmentRecord.h"
#include "archive/Windows1252.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

// The appointment fields as stored, for the rules that read whole archives: the
// summaries, the search, the agenda and its exports walk every record each time they
// are shown, so they look at the stored bytes and never build a QString per field.
// Each field's text here is exactly what loading it gives (the record form): decoded
// one character per byte, blanks at both ends removed.
namespace StoredFields {
// The character a stored byte decodes to.
inline const char16_t *codePage()
{
    return Windows1252::toChars();
}

struct Span {
    const uchar *begin = nullptr;
    int size = 0;
    // As QStringView::mid: the part from `from`, at most `count` long, empty past the end.
    Span mid(int from, int count) const
    {
        if (from >= size)
            return {begin + size, 0};
        return {begin + from, std::min(count, size - from)};
    }
};

// Each field's place, the layout looked up once: a walk asks for several fields of
// every record.
using Place = RecordLayout::Place;
inline const Place &place(int field)
{
    static const Place *const places = AppointmentRecord::layout().places();
    return places[field];
}

// A field's text as loading gives it, as its stored bytes.
Span trimmed(const char *record, AppointmentRecord::Field field);

// Up to `capacity` characters of a span, decoded.
template<int capacity> struct Chars {
    char16_t chars[capacity];
    int size = 0;
    QStringView view() const { return QStringView(chars, size); }
};
template<int capacity> Chars<capacity> decoded(Span s)
{
    Chars<capacity> c;
    c.size = s.size < capacity ? s.size : capacity;
    for (int k = 0; k < c.size; ++k)
        c.chars[k] = codePage()[s.begin[k]];
    return c;
}

// A list line's literal text, with its code page bytes.
struct Label {
    QStringView text;
    QByteArrayView bytes;
};

// A list line is written by one recipe (a function of the stored record) into either
// output: LineText makes the line shown; LineImage makes its code page bytes. The code
// page gives every byte a character of its own, so two lines are equal exactly when
// their images are: a walk compares images' hashes, and makes the text of a record it
// does not list only when the hash equals a listed line's.
// Both hold a line of up to `room` characters: the lines' labels and widths, and the
// capacities of their free fields, stay well below it.
inline constexpr int room = 256;

template<typename Unit, typename Derived> class LineOutput
{
public:
    void column(Span s, int width) // cut to `width` or padded with spaces
    {
        const int n = std::min({s.size, width, room - m_size});
        static_cast<Derived *>(this)->put(s.begin, n);
        const int pad = std::min(width - n, room - m_size);
        std::fill(m_units + m_size, m_units + m_size + pad, Unit(' '));
        m_size += pad;
    }
    void free(Span s) { static_cast<Derived *>(this)->put(s.begin, std::min(s.size, room - m_size)); }
    // A part made of pieces and trimmed as a whole (blanks, code 32 or below, at both ends).
    void beginPart() { m_partStart = m_size; }
    void endPart()
    {
        int b = m_partStart, e = m_size;
        while (b < e && unsigned(m_units[b]) <= 32)
            ++b;
        while (e > b && unsigned(m_units[e - 1]) <= 32)
            --e;
        std::memmove(m_units + m_partStart, m_units + b, size_t(e - b) * sizeof(Unit));
        m_size = m_partStart + (e - b);
    }

protected:
    void append(const Unit *units, int n)
    {
        n = std::min(n, room - m_size);
        std::memcpy(m_units + m_size, units, size_t(n) * sizeof(Unit));
        m_size += n;
    }

    alignas(16) Unit m_units[room + 16];
    int m_size = 0;
    int m_partStart = 0;
};

class LineText : public LineOutput<char16_t, LineText>
{
public:
    void label(const Label &l) { append(l.text.utf16(), int(l.text.size())); }
    void put(const uchar *bytes, int n)
    {
        const char16_t *chars = codePage();
        for (int k = 0; k < n; ++k)
            m_units[m_size + k] = chars[bytes[k]];
        m_size += n;
    }
    QString text() const { return view().toString(); }
    QStringView view() const { return QStringView(m_units, m_size); }
};

class LineImage : public LineOutput<uchar, LineImage>
{
public:
    void label(const Label &l) { append(reinterpret_cast<const uchar *>(l.bytes.data()), int(l.bytes.size())); }
    void put(const uchar *bytes, int n) { append(bytes, n); }
    std::string_view bytes() const { return std::string_view(reinterpret_cast<const char *>(m_units), size_t(m_size)); }
};

// The same key, cheaper, for a line whose labels and padded columns all stand at fixed
// places and whose only free column is the last: such a line is equal to another
// exactly when each column's stored bytes are, taken without the spaces a cut leaves
// at its end (the padding adds them back). Each column's bytes are hashed where they
// are stored; no image is made.
class ColumnsKey
{
public:
    void label(const Label &) {}
    void column(Span s, int width)
    {
        int n = std::min(s.size, width);
        if (s.size > width)
            while (n > 0 && s.begin[n - 1] == ' ')
                --n;
        add(s.begin, n);
    }
    void free(Span s) { add(s.begin, s.size); }
    quint64 hash() const;

private:
    void add(const uchar *bytes, int n);
    quint64 m_sum = 0;
    int m_word = 0;
};
}
