#include "archive/Record.h"

#include "archive/TextField.h"

RecordLayout::RecordLayout(std::initializer_list<std::pair<const char *, int>> fields)
{
    for (const auto &[name, capacity] : fields) {
        m_fields.append({QString::fromLatin1(name), capacity, m_size});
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

Record::Record(const RecordLayout &layout)
    : m_layout(&layout), m_bytes(layout.size(), '\0')
{
}

Record::Record(const RecordLayout &layout, const QByteArray &bytes)
    : m_layout(&layout), m_bytes(bytes)
{
    Q_ASSERT(bytes.size() == layout.size());
    if (m_bytes.size() != layout.size())
        m_bytes.resize(layout.size(), '\0');
}

QString Record::text(int field) const
{
    const auto &f = m_layout->field(field);
    return TextField::load(m_bytes.constData() + f.offset, f.capacity);
}

void Record::setText(int field, QStringView text)
{
    const auto &f = m_layout->field(field);
    TextField::store(m_bytes.data() + f.offset, f.capacity, text);
}
