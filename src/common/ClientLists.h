#pragma once
#include "archive/ClientRecord.h"
#include "common/ListLines.h"
#include "common/ExportRows.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// The three lists built from the client archive (client search, pending issues,
// client export), read straight from the stored bytes of each record: a walk over a
// large archive decodes only the fields a list shows, and the search tests its
// filters on the bytes, without a heap string per field. Every function here gives
// the same texts as loading the fields with Record::text.
namespace ClientLists {

// A stored field's bytes, blanks (code 32 or below) removed at both ends. A length
// byte past the field's capacity (a damaged record) is read as the capacity.
std::string_view fieldBytes(const char *record, ClientRecord::Field field);
// The field's text, as Record::text loads it.
QString fieldText(const char *record, ClientRecord::Field field);

// The filters of the client search. A filter is in use when it is not blank; a
// client passes when every filter in use occurs in its field, ASCII letters A-Z
// taken as a-z on both sides and nothing else folded; the typed text is not trimmed.
class SearchFilter
{
public:
    // Returns whether the filter takes part in the search.
    bool add(ClientRecord::Field field, QStringView typed);
    int inUse() const { return int(m_terms.size()); }
    bool accepts(const char *record) const;

private:
    struct Term {
        ClientRecord::Field field;
        std::string key;    // the folded filter as stored bytes
        QString textKey;    // the folded filter as text (used when bytes cannot say)
        bool never = false; // holds a character no stored text can hold
    };
    std::vector<Term> m_terms;
};

// The two lines, identical to clientSearchLine / pendingIssuesLine of a Record.
QString searchLine(const char *record);
QString pendingIssuesLine(const char *record);
bool hasPendingIssues(const char *record);

// The export grid: column 0 the record's position, then the 25 exported columns
// (town and province joined by one space in column 6), kept as the fields' stored
// bytes and decoded only when shown.
inline constexpr int exportGridColumns = 26;
StoredRows exportRows();
// Adds the row of a record at `position`.
void appendExportRow(StoredRows &rows, const char *record, qint64 position);

// The client search: lines of the clients that pass, in file order (a missing
// archive is created empty). Throws ArchiveError when the archive cannot be opened
// or read: the search shows the access message and lists nothing. Once `cancelled`
// turns true the walk stops and what it gives is of no use.
QStringList searchLines(const SearchFilter &filter, const std::atomic<bool> *cancelled = nullptr);

// The pending issues list in file order. A failure stops the walk silently: the
// lines built before it stay and `failed` is set.
FilledLines pendingIssuesLines();

// The export grid, one row per record in file order; a failure keeps the rows read
// before it, leaves the rows of the records it kept from being read empty (when the
// record count was known) and sets `failed`.
struct FilledGrid {
    std::unique_ptr<StoredRows> rows;
    bool failed = false;
};
FilledGrid exportGrid();

// Line matching over the whole archive with the recipe of the list the line came
// from: the last client whose rebuilt line equals the chosen one (both trimmed).
// Throws ArchiveError on a failure.
enum class LineKind { Search, PendingIssues };
std::optional<MatchedRecord> findClientOfLine(QStringView line, LineKind kind);
}
