#include "clients/ClientLists.h"

#include "archive/TextField.h"
#include "archive/WalkParts.h"
#include "archive/Windows1252.h"
#include "clients/ClientArchive.h"
#include "common/SpreadsheetExport.h"
#include "common/Text.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>

namespace {
using namespace ClientRecord;

// The layout looked up once for every field a walk reads.
const RecordLayout::Place *places()
{
    static const RecordLayout::Place *const table = layout().places();
    return table;
}

// The code page as the archive layer decodes it, one character per byte, with its
// way back. `exact` says whether no two bytes give the same character and no byte
// above 0x7F gives an ASCII one; only then may filters be compared as bytes.
struct CodePage {
    const char16_t *toChar = Windows1252::toChars();
    std::array<int, 65536> toByte{};
    bool exact = true;
};

const CodePage &codePage()
{
    static const CodePage *page = [] {
        auto *p = new CodePage;
        p->toByte.fill(-1);
        for (int b = 0; b < 256; ++b) {
            const char16_t u = p->toChar[b];
            if (p->toByte[u] >= 0 || (b >= 0x80 && u < 0x80) || (b > 0x20 && u <= 0x20))
                p->exact = false;
            else
                p->toByte[u] = b;
        }
        return p;
    }();
    return *page;
}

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
    QChar *d = line.data() + at;
    for (size_t i = 0; i < bytes.size(); ++i)
        d[i] = QChar(toChar[static_cast<unsigned char>(bytes[i])]);
}

void appendPadded(QString &line, std::string_view bytes, int width)
{
    const size_t n = std::min(bytes.size(), size_t(width));
    appendDecoded(line, bytes.substr(0, n));
    line.append(QString(qsizetype(width) - qsizetype(n), QLatin1Char(' ')));
}

// One column of a list line: the literal before it, the field, its width (0 for the
// free last column, which takes the text as it is).
struct LineColumn {
    QStringView label;
    Field field;
    int width;
};

// The two lines, described once.
constexpr LineColumn searchColumns[] = {{u"", Nome, 28},
                                        {u"  Cel. ", Cel, 15},
                                        {u"  Taglia: ", Taglia, 18},
                                        {u"  Sarto: ", Sarto, 24},
                                        {u"  Note: ", Note, 0}};
constexpr LineColumn pendingIssuesColumns[] = {
    {u"", Nome, 28}, {u"  Cel. ", Cel, 15}, {u"  Sarto: ", Sarto, 20}, {u"  ", Questioni, 0}};

QString lineOf(const char *record, std::span<const LineColumn> columns)
{
    if (!codePage().exact) {
        LineBuilder builder;
        for (const LineColumn &c : columns) {
            builder.label(c.label);
            const QString text = ClientLists::fieldText(record, c.field);
            if (c.width > 0)
                builder.padded(text, c.width);
            else
                builder.free(text);
        }
        return builder.line();
    }
    qsizetype length = 0;
    for (const LineColumn &c : columns)
        length += c.label.size() + (c.width > 0 ? c.width : qsizetype(ClientLists::fieldBytes(record, c.field).size()));
    QString line;
    line.reserve(length);
    for (const LineColumn &c : columns) {
        line.append(c.label);
        if (c.width > 0)
            appendPadded(line, ClientLists::fieldBytes(record, c.field), c.width);
        else
            appendDecoded(line, ClientLists::fieldBytes(record, c.field));
    }
    return line;
}

std::span<const LineColumn> columnsOf(ClientLists::LineKind kind)
{
    return kind == ClientLists::LineKind::Search ? std::span<const LineColumn>(searchColumns)
                                                 : std::span<const LineColumn>(pendingIssuesColumns);
}

QString lineOf(const char *record, ClientLists::LineKind kind)
{
    return lineOf(record, columnsOf(kind));
}

// Adds a client's line to `lines` from the stored bytes: the line is laid out in the
// code page (its labels are ASCII) and packed with one lookup a byte, so no string is
// made for it.
void appendLineOf(PackedLines &lines, const char *record, std::span<const LineColumn> columns)
{
    if (!codePage().exact) {
        lines.append(lineOf(record, columns));
        return;
    }
    thread_local std::string bytes;
    bytes.clear();
    for (const LineColumn &c : columns) {
        for (const QChar l : c.label)
            bytes += char(l.unicode());
        const std::string_view field = ClientLists::fieldBytes(record, c.field);
        if (c.width > 0) {
            const size_t kept = std::min(field.size(), size_t(c.width));
            bytes.append(field.substr(0, kept));
            bytes.append(size_t(c.width) - kept, ' ');
        } else {
            bytes.append(field);
        }
    }
    lines.appendEncoded(bytes, codePage().toChar);
}
} // namespace

std::string_view ClientLists::fieldBytes(const char *record, ClientRecord::Field field)
{
    const RecordLayout::Place place = places()[field];
    return TextField::storedBytes(record + place.offset, place.capacity);
}

QString ClientLists::fieldText(const char *record, ClientRecord::Field field)
{
    if (!codePage().exact)
        return Record(layout(), QByteArray(record, Size)).text(field);
    QString text;
    appendDecoded(text, fieldBytes(record, field));
    return text;
}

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
            break;
        }
        term.key.push_back(char(b));
    }
    m_terms.push_back(std::move(term));
    return true;
}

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
    return lineOf(record, searchColumns);
}

QString ClientLists::pendingIssuesLine(const char *record)
{
    return lineOf(record, pendingIssuesColumns);
}

bool ClientLists::hasPendingIssues(const char *record)
{
    if (!codePage().exact)
        return !Text::isBlank(fieldText(record, Questioni));
    return !fieldBytes(record, Questioni).empty();
}

QString ClientLists::searchLine(const Record &client)
{
    return searchLine(client.bytes().constData());
}

QString ClientLists::pendingIssuesLine(const Record &client)
{
    return pendingIssuesLine(client.bytes().constData());
}

bool ClientLists::hasPendingIssues(const Record &client)
{
    return hasPendingIssues(client.bytes().constData());
}

namespace {
// Fills a list, each line with its client's position, the walk split over the cores
// (`accept` is asked on several threads at once). A failure throws and leaves in
// `result` what was read before it.
template<typename Accept> void fillLines(ClientLists::ClientLines &result, Accept &&accept, ClientLists::LineKind kind)
{
    using ClientLists::ClientLines;
    const std::span<const LineColumn> columns = columnsOf(kind);
    ClientArchive archive;
    WalkParts::walkJoined<ClientLines>(
        archive.store(),
        [&](RecordStore &run, qint64 records, ClientLines &part) {
            part.lines.reserve(records); // room for every line the run may list
            while (const char *record = run.next()) {
                if (accept(record)) {
                    appendLineOf(part.lines, record, columns);
                    part.positions.push_back(run.walkPosition());
                }
            }
        },
        [&](ClientLines &&part) {
            result.lines.append(std::move(part.lines));
            WalkParts::appendPart(result.positions, std::move(part.positions));
        });
    archive.close();
}

// Lines can only be equal when their first column, the name cut to 28, is.
size_t nameKey(const char *record)
{
    std::string_view name = ClientLists::fieldBytes(record, Nome).substr(0, 28);
    // The line pads the cut name with spaces, so a space the cut leaves at its end
    // must not tell two equal lines apart.
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    return qHash(QByteArrayView(name.data(), qsizetype(name.size())));
}
} // namespace

ClientLists::ClientLines ClientLists::searchLines(const SearchFilter &filter, const std::atomic<bool> *cancelled)
{
    struct Cancelled {
    };
    ClientLines result;
    try {
        fillLines(
            result,
            [&](const char *record) {
                if (cancelled && cancelled->load(std::memory_order_relaxed))
                    throw Cancelled{};
                return filter.accepts(record);
            },
            LineKind::Search);
    } catch (const Cancelled &) {
        return {};
    }
    return result;
}

ClientLists::ClientLines ClientLists::pendingIssuesLines()
{
    ClientLines result;
    try {
        // A client with the same line has the same pending issues, so it is listed too.
        fillLines(
            result, [](const char *record) { return hasPendingIssues(record); }, LineKind::PendingIssues);
    } catch (const std::exception &) {
        result.failed = true;
    }
    return result;
}

std::optional<MatchedRecord> ClientLists::clientOfLine(QStringView line, qint64 position, LineKind kind)
{
    const QString wanted = Text::trimmed(line);
    {
        ClientArchive archive;
        if (position >= 1 && position <= archive.count()) {
            const auto hasLine = [&](const char *record) { return Text::trimmed(lineOf(record, kind)) == wanted; };
            Record client = archive.read(position);
            if (hasLine(client.bytes().constData())) {
                const qint64 last = lastWithLineAfter(archive.store(), position, client.bytes().constData(), nameKey,
                                                      hasLine);
                if (last != position)
                    client = archive.read(last);
                archive.close();
                return MatchedRecord{std::move(client), last};
            }
            archive.close();
        }
    }
    return findClientOfLine(line, kind);
}

std::optional<MatchedRecord> ClientLists::findClientOfLine(QStringView line, LineKind kind)
{
    const QString wanted = Text::trimmed(line);
    std::optional<MatchedRecord> match;
    forEachClient([&](const char *record, qint64 position) {
        if (Text::trimmed(lineOf(record, kind)) == wanted)
            match.emplace(MatchedRecord{Record(layout(), QByteArray(record, Size)), position});
    });
    return match;
}
