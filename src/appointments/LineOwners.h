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
// Every line comes with a signature of its characters that the walk can take from the
// stored fields without building the line (a sum over its non-blank characters, the
// same for lines of equal text). A record the list leaves out is built into a line
// only when its signature equals a listed line's.
class LineOwners
{
public:
    // A listed line, in list order.
    void listed(const QString &line, quint64 signature, qint64 position);
    bool isEmpty() const { return m_lines.isEmpty(); }
    // Whether a record left out with this signature may have a listed line's text.
    bool mayEqual(quint64 signature) const { return m_firstHead.contains(signature); }
    // A record left out whose line was built because mayEqual said so.
    void leftOut(const QString &line, quint64 signature, qint64 position);

    // The lines in list order, and the record each stands for.
    QStringList takeLines() { return std::move(m_lines); }
    QList<qint64> positions() const;

private:
    qsizetype headOf(const QString &line, quint64 signature) const; // -1: none yet

    QStringList m_lines;
    std::vector<qsizetype> m_group;            // per line: the first line of its text
    std::vector<qint64> m_last;                // per first line: the last position of its text
    QHash<quint64, qsizetype> m_firstHead;     // signature -> a first line of a distinct text
    std::vector<qsizetype> m_nextHead;         // per first line: the next with the same signature, or -1
};

// A character's share of a signature: blanks count for nothing, since padding and
// trimming add and remove only blanks.
inline quint64 signatureOf(char16_t c)
{
    if (c <= 32)
        return 0;
    quint64 z = quint64(c) + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Sorts lines as a sorted list shows them (ordinal, a-z taken as A-Z, equal lines in
// their order) and their positions with them.
void sortWithPositions(QStringList &lines, QList<qint64> &positions);
