#pragma once
#include "archive/Record.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>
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
