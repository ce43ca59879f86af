#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// Which record each listed line stands for, found in the walk that fills the list:
// the last record of the archive, listed or not, whose line equals it. So choosing a
// line loads its record by position, with the result the line matching gives (the
// last equal line wins), without walking the archive again.
//
// Every line comes with a key the walk takes from the stored bytes the line is made of
// (the hash of its image, StoredFields.h): equal lines have equal keys. A record the
// list leaves out is made into a line only when its key equals a listed line's.
class LineOwners
{
public:
    // A listed line, in list order.
    void listed(const QString &line, quint64 key, qint64 position);
    bool isEmpty() const { return m_lines.isEmpty(); }
    // Whether a record left out with this key may have a listed line's text.
    bool mayEqual(quint64 key) const { return m_firstHead.contains(key); }
    // A record left out whose line was built because mayEqual said so.
    void leftOut(const QString &line, quint64 key, qint64 position);

    // The lines in list order, and the record each stands for.
    QStringList takeLines() { return std::move(m_lines); }
    QList<qint64> positions() const;

private:
    qsizetype headOf(const QString &line, quint64 key) const; // -1: none yet

    QStringList m_lines;
    std::vector<qsizetype> m_group; // per line: the first line of its text
    std::vector<qint64> m_last; // per first line: the last position of its text
    QHash<quint64, qsizetype> m_firstHead; // key -> a first line of a distinct text
    std::vector<qsizetype> m_nextHead; // per first line: the next with the same key, or -1
};

// Sorts lines as a sorted list shows them (ordinal, a-z taken as A-Z, equal lines in
// their order) and their positions with them.
void sortWithPositions(QStringList &lines, QList<qint64> &positions);
