/*
 * Turns raw client records into list lines and export rows without loading each one into a Record.
 * The walks pass a record's bytes to the filter test, the line builders or the row builder, which
 * take trimmed fields through fieldBytes. Lines are decoded with one shared character table, built
 * on first use; when it finds the code page ambiguous, they and the filter go through Record or
 * decoded text instead, while export rows stay bytes. A chosen line is traced back to its client
 * by rebuilding lines, so a change to a line's recipe changes the matching too.
 */
#include "common/ClientLists.h"

#include "archive/ArchiveFile.h"
#include "archive/Windows1252.h"
#include "common/Text.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
using namespace ClientRecord;

struct FieldPlace {
    int offset;
    int capacity;
};

// Offsets and capacities are copied out of layout() once, so a walk finds a field by index instead
// of asking the layout again for each record.
const std::array<FieldPlace, FieldCount> &places()
{
    static const std::array<FieldPlace, FieldCount> table = [] {
        std::array<FieldPlace, FieldCount> t{};
        for (int f = 0; f < FieldCount; ++f)
            t[size_t(f)] = {layout().field(f).offset, layout().field(f).capacity};
        return t;
    }();
    return table;
}

// The code page as the archive layer decodes it, one character per byte, taken from
// that decoder so the two can never disagree. `exact` says whether no two bytes give
// the same character and no byte above 0x7F gives an ASCII one; only then may
// filters be compared as bytes.
struct CodePage {
    std::array<char16_t, 256> toChar{};
    std::array<int, 65536> toByte{};
    bool exact = true;
};

const CodePage &codePage()
{
    // Built on the first call, which C++ serialises between threads. The object is not deleted, so
    // it stays usable while other statics are destroyed at exit.
    static const CodePage *page = [] {
        auto *p = new CodePage;
        // -1 marks a character that no byte gives; 0 would not do, since byte 0 is a real entry.
        // SearchFilter::add relies on this mark.
        p->toByte.fill(-1);
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString c = Windows1252::decode(&byte, 1);
            const char16_t u = c.size() == 1 ? c.at(0).unicode() : char16_t(0xFFFD);
            p->toChar[size_t(b)] = u;
            // The last test exists because storedFieldBytes trims by byte value: a byte above 0x20
            // that decoded to a blank would survive there but not in trimmed text. When two bytes
            // give the same character, the lower one keeps its place in toByte.
            if (c.size() != 1 || p->toByte[u] >= 0 || (b >= 0x80 && u < 0x80) || (b > 0x20 && u <= 0x20))
                p->exact = false;
            else
                p->toByte[u] = b;
        }
        return p;
    }();
    return *page;
}

// 'A' (65) becomes 'a' (97) and bytes above 0x7F pass unchanged. This has to fold as
// Text::asciiLower does, because the typed filter goes through that one.
inline unsigned char foldByte(unsigned char b)
{
    return (b >= 'A' && b <= 'Z') ? (unsigned char)(b + 32) : b;
}

// Appends bytes decoded, without an intermediate string.
void appendDecoded(QString &line, std::string_view bytes)
{
    const auto &toChar = codePage().toChar;
    const qsizetype at = line.size();
    line.resize(at + qsizetype(bytes.size()));
    // The pointer is taken after the resize, which may move the string's buffer.
    QChar *d = line.data() + at;
    for (size_t i = 0; i < bytes.size(); ++i)
        d[i] = QChar(toChar[static_cast<unsigned char>(bytes[i])]);
}

// Cuts or fills to exactly `width` characters: at width 28, "Rossi" gets 23 spaces and a 30-byte
// field loses its last 2 bytes. Counting bytes works because each one decodes to one character.
void appendPadded(QString &line, std::string_view bytes, int width)
{
    const size_t n = std::min(bytes.size(), size_t(width));
    appendDecoded(line, bytes.substr(0, n));
    line.append(QString(qsizetype(width) - qsizetype(n), QLatin1Char(' ')));
}

// A walk over Clienti.pro (a missing file is created empty), the record's bytes
// and 1-based position to `f`.
template<typename F>
void walkClients(F &&f)
{
    // Nothing is caught here. An archive error reaches the caller: pendingIssuesLines turns it
    // into `failed`, findClientOfLine lets it through.
    ArchiveFile file(fileName(), Size);
    QByteArray bytes;
    while (file.readNext(bytes))
        f(bytes.constData(), file.walkIndex());
    file.close();
}
} // namespace

// The view points into `record` and lasts only as long as that buffer. The walks reuse one buffer
// for the next record, so whatever must outlive the step has to be copied.
std::string_view ClientLists::fieldBytes(const char *record, ClientRecord::Field field)
{
    const FieldPlace place = places()[size_t(field)];
    return storedFieldBytes(record + place.offset, place.capacity);
}

QString ClientLists::fieldText(const char *record, ClientRecord::Field field)
{
    if (!codePage().exact)
        return Record(layout(), QByteArray(record, Size)).text(field);
    QString text;
    appendDecoded(text, fieldBytes(record, field));
    return text;
}

// Folds the filter once, here, so that accepts() has only the record's side left to fold.
bool ClientLists::SearchFilter::add(ClientRecord::Field field, QStringView typed)
{
    if (Text::isBlank(typed))
        return false;
    Term term;
    term.field = field;
    term.textKey = Text::asciiLower(typed);
    const auto &toByte = codePage().toByte;
    term.key.reserve(size_t(term.textKey.size()));
    for (QChar c : std::as_const(term.textKey)) {
        const int b = toByte[c.unicode()];
        if (b < 0) {
            // No stored byte reads as this character: the filter matches nothing.
            term.never = true;
            // The key stays incomplete, which does no harm: accepts() tests `never` before it
            // looks at the key, and textKey is already whole for the comparison as text.
            break;
        }
        term.key.push_back(char(b));
    }
    m_terms.push_back(std::move(term));
    return true;
}

// The first filter that fails ends the test. With no filter in use the loop does not run and every
// client passes.
bool ClientLists::SearchFilter::accepts(const char *record) const
{
    const bool bytesWork = codePage().exact;
    for (const Term &term : m_terms) {
        if (!bytesWork) {
            if (!Text::asciiLower(fieldText(record, term.field)).contains(term.textKey))
                return false;
            continue;
        }
        if (term.never)
            return false;
        const std::string_view field = fieldBytes(record, term.field);
        if (term.key.size() > field.size())
            return false;
        // 256 is enough because the length comes from a single byte, so a field has at most 255.
        char folded[256];
        for (size_t i = 0; i < field.size(); ++i)
            folded[i] = char(foldByte(static_cast<unsigned char>(field[i])));
        if (!::memmem(folded, field.size(), term.key.data(), term.key.size()))
            return false;
    }
    return true;
}

QString ClientLists::searchLine(const char *record)
{
    if (!codePage().exact)
        return clientSearchLine(Record(layout(), QByteArray(record, Size)));
    const std::string_view note = fieldBytes(record, Note);
    QString line;
    // The widths and labels add up to 119 characters before the note, with 7 for "  Cel. " and 10
    // for "  Taglia: ". A sum left behind after a layout change costs at most a reallocation.
    line.reserve(28 + 7 + 15 + 10 + 18 + 9 + 24 + 8 + qsizetype(note.size()));
    appendPadded(line, fieldBytes(record, Nome), 28);
    line.append(u"  Cel. ");
    appendPadded(line, fieldBytes(record, Cel), 15);
    line.append(u"  Taglia: ");
    appendPadded(line, fieldBytes(record, Taglia), 18);
    line.append(u"  Sarto: ");
    appendPadded(line, fieldBytes(record, Sarto), 24);
    line.append(u"  Note: ");
    appendDecoded(line, note);
    return line;
}

QString ClientLists::pendingIssuesLine(const char *record)
{
    // The leading :: selects the global function that takes a Record, not the one being defined
    // here.
    if (!codePage().exact)
        return ::pendingIssuesLine(Record(layout(), QByteArray(record, Size)));
    const std::string_view issues = fieldBytes(record, Questioni);
    QString line;
    line.reserve(28 + 7 + 15 + 9 + 20 + 2 + qsizetype(issues.size()));
    appendPadded(line, fieldBytes(record, Nome), 28);
    line.append(u"  Cel. ");
    appendPadded(line, fieldBytes(record, Cel), 15);
    line.append(u"  Sarto: ");
    appendPadded(line, fieldBytes(record, Sarto), 20);
    line.append(u"  ");
    appendDecoded(line, issues);
    return line;
}

bool ClientLists::hasPendingIssues(const char *record)
{
    if (!codePage().exact)
        return ::hasPendingIssues(Record(layout(), QByteArray(record, Size)));
    // fieldBytes has trimmed the field, so one holding only blanks counts as no pending issue.
    return !fieldBytes(record, Questioni).empty();
}

namespace {
// The stored fields of the export grid, in column order; town and province are two
// pieces shown as one column.
constexpr ClientRecord::Field exportedFields[] = {
    Nome, Sesso, Eta, Taglia, Indirizzo, Citta, Prov, Cap, Tel, Cel, Email, Altezza, Peso, CodFisc,
    PartitaIva, Corporatura, Vita, Fianchi, Braccia, Sarto, Orari, Modalita, Stato, Abiti, Questioni, Note};
constexpr int exportedCount = int(std::size(exportedFields));
} // namespace

// Prov must directly follow Citta in exportedFields, because the joined column names its second
// half as piece + 1. Citta is piece 5 and shows in column 6 with piece 6; Cap, piece 7, then lands
// in column 7.
StoredRows ClientLists::exportRows()
{
    std::vector<StoredRows::Column> columns;
    for (int piece = 0; piece < exportedCount; ++piece) {
        if (exportedFields[piece] == Prov)
            continue;
        columns.push_back(exportedFields[piece] == Citta ? StoredRows::Column{piece, piece + 1}
                                                         : StoredRows::Column{piece});
    }
    return StoredRows(exportedCount, std::move(columns));
}

// The pieces are only views into the record; rows.append copies their bytes before the walk reads
// the next record. Their order must be that of exportedFields, which the columns index.
void ClientLists::appendExportRow(StoredRows &rows, const char *record, qint64 position)
{
    std::string_view pieces[exportedCount];
    for (int i = 0; i < exportedCount; ++i)
        pieces[i] = fieldBytes(record, exportedFields[i]);
    rows.append(position, pieces);
}

QStringList ClientLists::searchLines(const SearchFilter &filter, const std::atomic<bool> *cancelled)
{
    QStringList lines;
    ArchiveFile file(fileName(), Size);
    QByteArray bytes;
    while (file.readNext(bytes)) {
        // Relaxed order is enough, as the flag guards no other data. Leaving the loop instead of
        // returning still closes the file.
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            break;
        if (filter.accepts(bytes.constData()))
            lines.append(searchLine(bytes.constData()));
    }
    file.close();
    return lines;
}

FilledLines ClientLists::pendingIssuesLines()
{
    FilledLines result;
    try {
        walkClients([&](const char *record, qint64) {
            if (hasPendingIssues(record))
                result.lines.append(pendingIssuesLine(record));
        });
    } catch (const std::exception &) {
        result.failed = true;
    }
    return result;
}

ClientLists::FilledGrid ClientLists::exportGrid()
{
    FilledGrid result;
    result.rows = std::make_unique<StoredRows>(exportRows());
    // Stays 0 when opening or counting fails, so no unread rows are added after such a failure.
    qint64 records = 0;
    try {
        ArchiveFile file(fileName(), Size);
        records = file.count();
        // Most shops fill a fraction of each field; the buffer grows past this as needed.
        result.rows->reserve(qsizetype(records), 256);
        QByteArray bytes;
        while (file.readNext(bytes))
            appendExportRow(*result.rows, bytes.constData(), file.walkIndex());
        file.close();
    } catch (const std::exception &) {
        result.failed = true;
    }
    // One row per record: those a failure left unread stay empty.
    result.rows->appendUnread(qsizetype(records) - result.rows->count());
    return result;
}

std::optional<MatchedRecord> ClientLists::findClientOfLine(QStringView line, LineKind kind)
{
    const QString wanted = Text::trimmed(line);
    std::optional<MatchedRecord> match;
    // The walk does not stop at a match: each later one replaces it, which is how the last of two
    // identical lines wins. The match takes its own copy of the bytes, since the walk reuses the
    // buffer.
    walkClients([&](const char *record, qint64 position) {
        const QString rebuilt = kind == LineKind::Search ? searchLine(record) : pendingIssuesLine(record);
        if (Text::trimmed(rebuilt) == wanted)
            match.emplace(MatchedRecord{Record(layout(), QByteArray(record, Size)), position});
    });
    return match;
}
