#pragma once
#include "archive/Record.h"
#include "archive/RecordStore.h"
#include "archive/WalkParts.h"
#include "common/LargeBlocks.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Summary list lines: one line of fixed-width columns per record, shown in a
// fixed-pitch font. A line carries no hidden key; the record behind a chosen line
// is found again by rebuilding every record's line (findRecordOfLine).

// A padded column: the value trimmed, then cut or filled with spaces on the right
// to exactly `width` characters.
QString paddedColumn(QStringView value, int width);
// A free column (only ever the last one of a line): the value trimmed.
QString freeColumn(QStringView value);

// Builds one line from literal labels and columns, in order:
//   LineBuilder().padded(nome, 28).label(u"  Cel. ").padded(cel, 15).free(note).line()
class LineBuilder
{
public:
    LineBuilder &label(QStringView text);
    LineBuilder &padded(QStringView value, int width);
    LineBuilder &free(QStringView value);
    QString line() const { return m_line; }

private:
    QString m_line;
};

// How a screen turns a record into its line, and which records its list takes.
using LineRecipe = std::function<QString(const Record &)>;
using RecordFilter = std::function<bool(const Record &)>;

// Sorted lists: ordinal comparison with only the ASCII letters a-z taken as A-Z.
int lineCompare(QStringView a, QStringView b);
bool lineLess(QStringView a, QStringView b);
// Where `line` goes in a list already sorted with lineLess: after any equal lines.
qsizetype sortedPosition(const QStringList &lines, QStringView line);
qsizetype insertSorted(QStringList &lines, const QString &line); // returns the index
void sortLines(QStringList &lines); // stable: equal lines keep their file order
// The same order as indexes: the line at place i of the sorted lines is lines[order[i]].
std::vector<qsizetype> sortOrder(const QStringList &lines);

// Lines kept compactly: one buffer of their bytes and where each ends, made text only
// when a line is shown, searched or printed. A list of 100,000 lines then holds about
// their characters' count in bytes instead of more than twice as much in strings. A
// line whose characters all lie in Latin-1 (the code page's letters, accented ones
// included) is kept one byte a character; any other in UTF-8, marked in its end.
class PackedLines
{
public:
    PackedLines() = default;
    explicit PackedLines(const QStringList &lines);
    PackedLines(const PackedLines &other);
    PackedLines &operator=(const PackedLines &other);
    PackedLines(PackedLines &&) noexcept = default;
    PackedLines &operator=(PackedLines &&) noexcept = default;

    void reserve(qsizetype lines) { m_ends.reserve(size_t(lines)); }
    void append(QStringView line);
    // A line given as the bytes of a code page of one character a byte, byte b being
    // the character toChar[b]: the same line as append() of its text, with no text made.
    void appendEncoded(std::string_view line, const char16_t *toChar);
    // A line written in place, one Latin-1 byte a character: room for `size` bytes,
    // then endLatin1 with how many were written.
    char *beginLatin1(qsizetype size);
    void endLatin1(qsizetype written) { endLine(written, 0); }
    void squeeze(); // gives back the room kept for lines to come
    // Another's lines after these, in their order: its blocks are taken over, no line
    // is copied, and `other` is left empty.
    void append(PackedLines &&other);

    qsizetype size() const { return qsizetype(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }
    QString at(qsizetype i) const; // empty past the end
    // The texts, in `order` when one is given.
    QStringList toList(std::span<const qsizetype> order = {}) const;
    // lineCompare's order, equal lines in their order here: place i holds line order[i].
    std::vector<qsizetype> sortOrder() const;
    PackedLines reordered(const std::vector<qsizetype> &order) const;
    qsizetype heldBytes() const;

private:
    // The bytes live in blocks that never move: a walk never copies the lines it has
    // made to make room for more. A line lies whole in one block; each end says which.
    struct Free {
        void operator()(char *bytes) const;
    };
    struct Block {
        std::unique_ptr<char, Free> bytes;
        qsizetype size;
    };
    static constexpr quint64 utf8Line = quint64(1) << 63;
    static constexpr int blockShift = 40;
    static constexpr quint64 offsetMask = (quint64(1) << blockShift) - 1;
    static constexpr qsizetype firstBlock = 16 * 1024;
    static constexpr qsizetype largestBlock = LargeBlocks::size;

    size_t blockOf(qsizetype i) const { return size_t((m_ends[size_t(i)] & ~utf8Line) >> blockShift); }
    qsizetype end(qsizetype i) const { return qsizetype(m_ends[size_t(i)] & offsetMask); }
    qsizetype begin(qsizetype i) const { return i > 0 && blockOf(i - 1) == blockOf(i) ? end(i - 1) : 0; }
    bool isUtf8(qsizetype i) const { return m_ends[size_t(i)] & utf8Line; }
    std::string_view bytes(qsizetype i) const
    {
        return std::string_view(m_blocks[blockOf(i)].bytes.get() + begin(i), size_t(end(i) - begin(i)));
    }
    void endLine(qsizetype written, quint64 mark);
    static void shrink(Block &block, qsizetype size);

    std::vector<Block> m_blocks;
    std::vector<quint64> m_ends;
    size_t m_writeBlock = 0; // where beginLatin1 gave room
    qsizetype m_writeAt = 0;
};

// Line matching from a record known to give the chosen line, at `position`: a later
// record with an equal line, listed or not, wins over it, so only the records after
// it are walked (split over the cores, so `keyOf` and `sameLine` are asked on several
// threads at once). `keyOf(bytes)` is equal for records whose lines are equal and
// tells most others apart without making their lines; `sameLine(bytes)` says whether a
// record's line is the chosen one. `chosen` (the bytes at `position`) must outlive the
// walk. Returns the position of the last record with the line. Throws what the walk
// throws.
template<typename KeyOf, typename SameLine>
qint64 lastWithLineAfter(RecordStore &store, qint64 position, const char *chosen, KeyOf &&keyOf, SameLine &&sameLine)
{
    const auto wanted = keyOf(chosen);
    qint64 last = position;
    WalkParts::walkJoined<qint64>(
        store,
        [&](RecordStore &run, qint64, qint64 &found) {
            found = 0;
            while (const char *record = run.next())
                if (keyOf(record) == wanted && sameLine(record))
                    found = run.walkPosition();
        },
        [&](qint64 &&found) { last = std::max(last, found); }, position);
    return last;
}

// Filling a list: walks the archive through RecordStore, whichever engine keeps it
// (a missing archive is created empty), and returns the lines of the records the
// filter accepts (every record when the filter is empty), in archive order; a sorted
// list sorts them with sortLines.
// A failure never throws: the walk stops there, `failed` is set and the lines built
// before it are kept, since list screens stop silently and show what they had. A
// filter or recipe that cannot judge a record (say, a date that does not parse)
// throws any std::exception and so stops the fill at that record, the same way.
struct FilledLines {
    QStringList lines;
    bool failed = false;
};
FilledLines fillLines(const QString &fileName, const RecordLayout &layout, const RecordFilter &filter,
                      const LineRecipe &recipe);

// Line matching: walks the whole archive through RecordStore (a missing archive is
// created empty), rebuilds every record's line with the recipe that filled the list,
// with no filter, and compares it trimmed, exactly, with the trimmed selected line. The last equal
// record wins. Nothing when no record matches. Throws ArchiveError on a failure
// (and lets a recipe's own exception through); the archive is closed in every case.
struct MatchedRecord {
    Record record;
    qint64 position; // 1-based
};
std::optional<MatchedRecord> findRecordOfLine(const QString &fileName, const RecordLayout &layout,
                                              QStringView selectedLine, const LineRecipe &recipe);
