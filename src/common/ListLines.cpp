#include "common/ListLines.h"

#include "archive/RecordStore.h"
#include "common/Text.h"

#include <algorithm>
#include <vector>

QString paddedColumn(QStringView value, int width)
{
    QString column = Text::trimmed(value);
    if (width <= 0)
        return QString();
    if (column.size() > width)
        column.truncate(width);
    else
        column.append(QString(width - column.size(), QLatin1Char(' ')));
    return column;
}

QString freeColumn(QStringView value)
{
    return Text::trimmed(value);
}

LineBuilder &LineBuilder::label(QStringView text)
{
    m_line.append(text);
    return *this;
}

LineBuilder &LineBuilder::padded(QStringView value, int width)
{
    m_line.append(paddedColumn(value, width));
    return *this;
}

LineBuilder &LineBuilder::free(QStringView value)
{
    m_line.append(freeColumn(value));
    return *this;
}

namespace {
inline char16_t folded(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? char16_t(u - 32) : u;
}
} // namespace

int lineCompare(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = folded(a[i]), y = folded(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool lineLess(QStringView a, QStringView b)
{
    return lineCompare(a, b) < 0;
}

qsizetype sortedPosition(const QStringList &lines, QStringView line)
{
    const auto it = std::upper_bound(lines.cbegin(), lines.cend(), line,
                                     [](QStringView l, const QString &item) { return lineLess(l, item); });
    return it - lines.cbegin();
}

qsizetype insertSorted(QStringList &lines, const QString &line)
{
    const qsizetype at = sortedPosition(lines, line);
    lines.insert(at, line);
    return at;
}

namespace {
// The sort key of a piece of a line: up to seven folded code units, 17 bits each
// (the unit plus one, so that 0 says the line has ended), the first the highest;
// `index` keeps equal lines in their file order.
struct PieceKey {
    quint64 high;
    quint64 low;
    quint32 index;
};
constexpr qsizetype unitsPerKey = 7;

PieceKey pieceKey(QStringView line, qsizetype from, quint32 index)
{
    quint64 unit[unitsPerKey] = {};
    const qsizetype n = std::min(unitsPerKey, std::max<qsizetype>(0, line.size() - from));
    for (qsizetype i = 0; i < n; ++i)
        unit[i] = quint64(folded(line[from + i])) + 1;
    // 3 units in the high word (51 bits), 4 in the low one (68 bits do not fit: the
    // fourth unit's top bit goes with the high word).
    const quint64 high = (unit[0] << 47) | (unit[1] << 30) | (unit[2] << 13) | (unit[3] >> 4);
    const quint64 low = ((unit[3] & 0xF) << 60) | (unit[4] << 43) | (unit[5] << 26) | (unit[6] << 9);
    return {high, low, index};
}

bool keyLess(const PieceKey &a, const PieceKey &b)
{
    if (a.high != b.high)
        return a.high < b.high;
    if (a.low != b.low)
        return a.low < b.low;
    return a.index < b.index;
}

bool samePiece(const PieceKey &a, const PieceKey &b)
{
    return a.high == b.high && a.low == b.low;
}

// The last unit of a piece was there: the lines go on after it.
bool pieceFull(const PieceKey &k)
{
    return (k.low >> 9 & 0x1FFFF) != 0;
}
} // namespace

std::vector<qsizetype> sortOrder(const QStringList &lines)
{
    // Every line gets a key of its first units, made once; only lines whose keys tie
    // are looked at again, for their next units. Ordering by (units, file position)
    // gives exactly lineCompare's order, equal lines in file order, without ever
    // comparing two whole lines or copying one.
    std::vector<PieceKey> keys;
    keys.reserve(size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i)
        keys.push_back(pieceKey(lines.at(i), 0, quint32(i)));

    struct Run {
        size_t begin, end;
        qsizetype from;
    };
    std::vector<Run> runs{{0, keys.size(), 0}};
    while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        if (run.from > 0)
            for (size_t i = run.begin; i < run.end; ++i)
                keys[i] = pieceKey(lines.at(keys[i].index), run.from, keys[i].index);
        std::sort(keys.begin() + run.begin, keys.begin() + run.end, keyLess);
        for (size_t i = run.begin; i < run.end;) {
            size_t j = i + 1;
            while (j < run.end && samePiece(keys[i], keys[j]))
                ++j;
            if (j - i > 1 && pieceFull(keys[i]))
                runs.push_back({i, j, run.from + unitsPerKey});
            i = j;
        }
    }
    std::vector<qsizetype> order;
    order.reserve(keys.size());
    for (const PieceKey &k : keys)
        order.push_back(qsizetype(k.index));
    return order;
}

void sortLines(QStringList &lines)
{
    if (lines.size() < 2)
        return;
    QStringList sorted;
    sorted.reserve(lines.size());
    for (const qsizetype i : sortOrder(lines))
        sorted.append(std::move(lines[i]));
    lines = std::move(sorted);
}

namespace {
// Walks the named archive of the shop, whichever engine keeps it, and calls
// f(record, position) for each record; the store is closed on every path.
template<typename F> void walkRecords(const QString &fileName, const RecordLayout &layout, F &&f)
{
    const std::unique_ptr<RecordStore> store = openStore(fileName, layout.size());
    forEachRecord(*store, [&](const char *bytes, qint64 position) {
        f(Record(layout, QByteArray(bytes, layout.size())), position);
    });
    store->close();
}
} // namespace

FilledLines fillLines(const QString &fileName, const RecordLayout &layout, const RecordFilter &filter,
                      const LineRecipe &recipe)
{
    FilledLines result;
    try {
        walkRecords(fileName, layout, [&](const Record &record, qint64) {
            if (!filter || filter(record))
                result.lines.append(recipe(record));
        });
    } catch (const std::exception &) {
        // The store is already released by its destructor.
        result.failed = true;
    }
    return result;
}

std::optional<MatchedRecord> findRecordOfLine(const QString &fileName, const RecordLayout &layout,
                                              QStringView selectedLine, const LineRecipe &recipe)
{
    const QString wanted = Text::trimmed(selectedLine);
    std::optional<MatchedRecord> match;
    walkRecords(fileName, layout, [&](const Record &record, qint64 position) {
        if (Text::trimmed(recipe(record)) == wanted)
            match.emplace(MatchedRecord{record, position});
    });
    return match;
}
