#include "common/ListLines.h"

#include "archive/ArchiveFile.h"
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

std::vector<qsizetype> sortOrder(const QStringList &lines)
{
    // Each line is folded once rather than at every comparison; the folded lines then
    // compare code unit by code unit, shorter first, exactly as lineCompare does.
    struct Keyed {
        QString key;
        qsizetype index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString key = lines.at(i);
        for (QChar &c : key)
            c = QChar(folded(c));
        keyed.push_back({std::move(key), i});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        return QStringView(a.key).compare(QStringView(b.key), Qt::CaseSensitive) < 0;
    });
    std::vector<qsizetype> order;
    order.reserve(keyed.size());
    for (const Keyed &k : keyed)
        order.push_back(k.index);
    return order;
}

void sortLines(QStringList &lines)
{
    QStringList sorted;
    sorted.reserve(lines.size());
    for (const qsizetype i : sortOrder(lines))
        sorted.append(std::move(lines[i]));
    lines = std::move(sorted);
}

FilledLines fillLines(const QString &fileName, const RecordLayout &layout,
                      const RecordFilter &filter, const LineRecipe &recipe)
{
    FilledLines result;
    try {
        ArchiveFile file(fileName, layout.size());
        walkArchive(file, layout, [&](const Record &record, qint64) {
            if (!filter || filter(record))
                result.lines.append(recipe(record));
        });
        file.close();
    } catch (const std::exception &) {
        // The file is already released by ArchiveFile's destructor.
        result.failed = true;
    }
    return result;
}

std::optional<MatchedRecord> findRecordOfLine(const QString &fileName, const RecordLayout &layout,
                                              QStringView selectedLine, const LineRecipe &recipe)
{
    const QString wanted = Text::trimmed(selectedLine);
    std::optional<MatchedRecord> match;
    ArchiveFile file(fileName, layout.size());
    walkArchive(file, layout, [&](const Record &record, qint64 position) {
        if (Text::trimmed(recipe(record)) == wanted)
            match.emplace(MatchedRecord{record, position});
    });
    file.close();
    return match;
}
