/*
 * Ties each listed line to the last archive position whose line is equal, and sorts lines together
 * with their positions. Distinct texts that share a key form a chain through m_firstHead and
 * m_nextHead, while repeats of one text share the m_last slot of its first line. Records must be
 * passed in archive order, because a later call overwrites the position kept by an earlier one.
 */
#include "appointments/LineOwners.h"

#include <algorithm>

qsizetype LineOwners::headOf(const QString &line, quint64 key) const
{
    const auto it = m_firstHead.constFind(key);
    if (it == m_firstHead.cend())
        return -1;
    for (qsizetype head = it.value(); head >= 0; head = m_nextHead[size_t(head)])
        if (m_lines.at(head) == line)
            return head;
    return -1;
}

void LineOwners::listed(const QString &line, quint64 key, qint64 position)
{
    const qsizetype index = m_lines.size();
    m_lines.append(line);
    // The new line is already in m_lines but in no chain yet, so headOf can find only an earlier
    // equal line.
    qsizetype head = headOf(line, key);
    m_nextHead.push_back(-1);
    if (head < 0) {
        head = index;
        const auto it = m_firstHead.find(key);
        if (it != m_firstHead.end()) {
            // Another text under the same key goes to the front of its chain.
            m_nextHead[size_t(index)] = it.value();
            it.value() = index;
        } else {
            m_firstHead.insert(key, index);
        }
    }
    m_group.push_back(head);
    m_last.resize(m_lines.size(), 0);
    m_last[size_t(head)] = position;
}

void LineOwners::leftOut(const QString &line, quint64 key, qint64 position)
{
    const qsizetype head = headOf(line, key);
    if (head >= 0)
        m_last[size_t(head)] = position;
}

QList<qint64> LineOwners::positions() const
{
    QList<qint64> result;
    result.reserve(qsizetype(m_group.size()));
    // Reads no text, so it still works after takeLines. Listed lines A, B, A at positions 0, 1, 2
    // give groups 0, 1, 0 and the result 2, 1, 2.
    for (const qsizetype head : m_group)
        result.append(m_last[size_t(head)]);
    return result;
}

void sortWithPositions(QStringList &lines, QList<qint64> &positions)
{
    // Each line folded once, as the sorted list does.
    struct Keyed {
        QString key;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString key = lines.at(i);
        for (QChar &c : key)
            if (c.unicode() >= u'a' && c.unicode() <= u'z')
                c = QChar(char16_t(c.unicode() - 32));
        keyed.push_back({std::move(key), i});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        return QStringView(a.key).compare(QStringView(b.key), Qt::CaseSensitive) < 0;
    });
    QStringList sortedLines;
    QList<qint64> sortedPositions;
    sortedLines.reserve(lines.size());
    sortedPositions.reserve(lines.size());
    for (const Keyed &k : keyed) {
        sortedLines.append(std::move(lines[k.index]));
        sortedPositions.append(positions.at(k.index));
    }
    lines = std::move(sortedLines);
    positions = std::move(sortedPositions);
}
