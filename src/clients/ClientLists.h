#pragma once
#include "archive/ClientRecord.h"
#include "common/ListLines.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The lists built from the client archive (client search, pending issues), read
// straight from the stored bytes of each record: a walk over a large archive decodes
// only the fields a list shows, and the search tests its filters on the bytes,
// without a heap string per field. The forms over a Record are one-line adapters
// over the byte forms, so each rule exists once.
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
        std::string key; // the folded filter as stored bytes
        QString textKey; // the folded filter as text (used when bytes cannot say)
        bool never = false; // holds a character no stored text can hold
    };
    std::vector<Term> m_terms;
};

// The two lines and the pending issues list's filter.
QString searchLine(const char *record); // name, mobile, size, tailor, notes
QString pendingIssuesLine(const char *record); // name, mobile, tailor, pending issues
bool hasPendingIssues(const char *record);
QString searchLine(const Record &client);
QString pendingIssuesLine(const Record &client);
bool hasPendingIssues(const Record &client);

// A filled list: its lines in archive order, each with the position of the client it
// was made from. Choosing a line loads the last client with the same line, listed or
// not, which clientOfLine finds from there.
struct ClientLines {
    PackedLines lines;
    std::vector<qint64> positions;
    bool failed = false;
};

// The client search: the clients that pass, in file order (a missing archive is
// created empty). Throws ArchiveError when the archive cannot be opened or read: the
// search shows the access message and lists nothing. Once `cancelled` turns true the
// walk stops and gives nothing.
ClientLines searchLines(const SearchFilter &filter, const std::atomic<bool> *cancelled = nullptr);

// The pending issues list in file order. A failure stops the walk silently: the
// lines built before it stay and `failed` is set.
ClientLines pendingIssuesLines();

// The client behind a chosen line of a list of `kind`, made from the client at
// `position`: the last client whose line equals the chosen one (both trimmed). While
// that client still has the line, only the clients after it are walked; else (the
// archive changed since the list was filled) the whole archive. Nothing when no
// client has that line. Throws ArchiveError.
enum class LineKind { Search, PendingIssues };
std::optional<MatchedRecord> clientOfLine(QStringView line, qint64 position, LineKind kind);
// The line matching alone, over the whole archive.
std::optional<MatchedRecord> findClientOfLine(QStringView line, LineKind kind);
}
