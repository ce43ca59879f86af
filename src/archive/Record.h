#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVector>

// The layout of one kind of record: text fields back to back, nothing else.
class RecordLayout
{
public:
    struct Field {
        QString name;
        int capacity;
        int offset;
    };

    RecordLayout(std::initializer_list<std::pair<const char *, int>> fields);

    int size() const { return m_size; }
    int fieldCount() const { return int(m_fields.size()); }
    const Field &field(int index) const { return m_fields.at(index); }
    int indexOf(QStringView name) const; // -1 when the layout has no such field

private:
    QVector<Field> m_fields;
    int m_size = 0;
};

// One record's bytes with its layout; the unit every archive reads and writes.
class Record
{
public:
    explicit Record(const RecordLayout &layout);              // all fields empty
    Record(const RecordLayout &layout, const QByteArray &bytes); // bytes.size() must be layout.size()

    const RecordLayout &layout() const { return *m_layout; }
    const QByteArray &bytes() const { return m_bytes; }

    QString text(int field) const;                       // load conversion
    void setText(int field, QStringView text);           // store conversion
    QString text(QStringView name) const { return text(m_layout->indexOf(name)); }
    void setText(QStringView name, QStringView t) { setText(m_layout->indexOf(name), t); }

private:
    const RecordLayout *m_layout;
    QByteArray m_bytes;
};
