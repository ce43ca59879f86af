#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVector>

#include <vector>

// The layout of one kind of record: text fields back to back, nothing else.
class RecordLayout
{
public:
    struct Field {
        QString name;
        int capacity;
        int offset;
    };

    // Where a field's bytes are, without its name: the walks read several fields of
    // every record, and a table of these stays in a few cache lines.
    struct Place {
        int offset;
        int capacity;
    };

    RecordLayout(std::initializer_list<std::pair<const char *, int>> fields);

    int size() const { return m_size; }
    int fieldCount() const { return int(m_fields.size()); }
    const Field &field(int index) const { return m_fields.at(index); }
    const Place *places() const { return m_places.data(); } // fieldCount() of them
    int indexOf(QStringView name) const; // -1 when the layout has no such field

private:
    QVector<Field> m_fields;
    std::vector<Place> m_places;
    int m_size = 0;
};

// One record's bytes with its layout; the unit every archive reads and writes.
class Record
{
public:
    explicit Record(const RecordLayout &layout); // all fields empty
    // Throws ArchiveError (Read) when bytes.size() is not layout.size().
    Record(const RecordLayout &layout, const QByteArray &bytes);

    const RecordLayout &layout() const { return *m_layout; }
    const QByteArray &bytes() const { return m_bytes; }

    // Load and store conversions. A field index or name that the layout lacks throws
    // ArchiveError (Read for text, Write for setText).
    QString text(int field) const;
    void setText(int field, QStringView text);
    QString text(QStringView name) const;
    void setText(QStringView name, QStringView t);

private:
    const RecordLayout::Field &checkedField(int field, int kind) const;
    int checkedIndex(QStringView name, int kind) const;

    const RecordLayout *m_layout;
    QByteArray m_bytes;
};
