/*
 * Maps a record's fields to byte ranges and converts them to and from text. RecordLayout computes
 * the offsets once; Record holds the bytes and a pointer to its layout, and passes each field's
 * range to TextField. Access by name is turned into an index first, then takes the same checked
 * path as access by number.
 */
#include "archive/Record.h"

#include "archive/ArchiveFile.h"
#include "archive/TextField.h"

RecordLayout::RecordLayout(std::initializer_list<std::pair<const char *, int>> fields)
{
    for (const auto &[name, capacity] : fields) {
        m_fields.append({QString::fromLatin1(name), capacity, m_size});
        m_places.push_back({m_size, capacity});
        // The extra byte is the field's length byte. Capacities 10 and 5 give offsets 0 and 11 and
        // a size of 17.
        m_size += capacity + 1;
    }
}

int RecordLayout::indexOf(QStringView name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name == name)
            return i;
    return -1;
}

// Only the layout's address is kept, so the layout must outlive the record. Zero bytes make every
// length byte 0, which loads as empty text.
Record::Record(const RecordLayout &layout)
    : m_layout(&layout)
    , m_bytes(layout.size(), '\0')
{
}

Record::Record(const RecordLayout &layout, const QByteArray &bytes)
    : m_layout(&layout)
    , m_bytes(bytes)
{
    // Padding or cutting would hand the caller a record that is not the one on disk.
    if (bytes.size() != layout.size())
        throw ArchiveError(ArchiveError::Read,
                           QStringLiteral("record of %1 bytes, %2 expected").arg(bytes.size()).arg(layout.size()));
}

const RecordLayout::Field &Record::checkedField(int field, int kind) const
{
    // Checked here because QVector::at() only asserts, which release builds leave out.
    if (field < 0 || field >= m_layout->fieldCount())
        throw ArchiveError(
            ArchiveError::Kind(kind),
            QStringLiteral("no field %1 in a record of %2 fields").arg(field).arg(m_layout->fieldCount()));
    return m_layout->field(field);
}

int Record::checkedIndex(QStringView name, int kind) const
{
    const int index = m_layout->indexOf(name);
    if (index < 0)
        throw ArchiveError(ArchiveError::Kind(kind), QStringLiteral("no field named ") + name.toString());
    return index;
}

QString Record::text(int field) const
{
    const auto &f = checkedField(field, ArchiveError::Read);
    return TextField::load(m_bytes.constData() + f.offset, f.capacity);
}

void Record::setText(int field, QStringView text)
{
    const auto &f = checkedField(field, ArchiveError::Write);
    TextField::store(m_bytes.data() + f.offset, f.capacity, text);
}

QString Record::text(QStringView name) const
{
    return text(checkedIndex(name, ArchiveError::Read));
}

void Record::setText(QStringView name, QStringView t)
{
    setText(checkedIndex(name, ArchiveError::Write), t);
}
