#include "common/ListLines.h"

#include "archive/RecordStore.h"
#include "archive/WalkParts.h"
#include "common/Text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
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
// A line's code units as the sort reads them: Latin-1 bytes or UTF-16.
struct LineUnits {
    const unsigned char *latin1 = nullptr;
    const QChar *utf16 = nullptr;
    qsizetype size = 0;
};

// The sort key of a piece of a line: up to twelve folded code units, 16 bits each, four
// to a word, the first the highest, nothing after the line's end (or, when every line
// is Latin-1, twenty-four of 8 bits, eight to a word); then how many units the line
// still had from the piece's start (one more than the piece holds for "more"), so that
// a line ending inside the piece goes before a longer one of the same units (whose
// units past the shorter's end can then only be nulls). `index` keeps equal lines in
// their file order.
struct PieceKey {
    quint64 word[3];
    quint32 rest;
    quint32 index;
};

struct KeyWidth {
    qsizetype units; // a piece's units
    int bits; // of each
};
constexpr KeyWidth wideUnits{12, 16};
constexpr KeyWidth byteUnits{24, 8};

void setPieceKey(PieceKey &key, const LineUnits &line, qsizetype from, KeyWidth width)
{
    const qsizetype left = std::max<qsizetype>(0, line.size - from);
    const qsizetype n = std::min(width.units, left);
    quint64 word[3] = {0, 0, 0};
    if (width.bits == 8) {
        const unsigned char *unit = line.latin1 + from;
        for (qsizetype i = 0; i < n; ++i)
            word[i >> 3] |= quint64(folded(QChar(unit[i]))) << (56 - 8 * (i & 7));
    } else if (line.latin1) {
        const unsigned char *unit = line.latin1 + from;
        for (qsizetype i = 0; i < n; ++i)
            word[i >> 2] |= quint64(folded(QChar(unit[i]))) << (48 - 16 * (i & 3));
    } else {
        const QChar *unit = line.utf16 + from;
        for (qsizetype i = 0; i < n; ++i)
            word[i >> 2] |= quint64(folded(unit[i])) << (48 - 16 * (i & 3));
    }
    key.word[0] = word[0];
    key.word[1] = word[1];
    key.word[2] = word[2];
    key.rest = quint32(std::min(left, width.units + 1));
}

bool samePiece(const PieceKey &a, const PieceKey &b)
{
    return a.word[0] == b.word[0] && a.word[1] == b.word[1] && a.word[2] == b.word[2] && a.rest == b.rest;
}

bool keyLess(const PieceKey &a, const PieceKey &b)
{
    if (a.word[0] != b.word[0])
        return a.word[0] < b.word[0];
    if (a.word[1] != b.word[1])
        return a.word[1] < b.word[1];
    if (a.word[2] != b.word[2])
        return a.word[2] < b.word[2];
    if (a.rest != b.rest)
        return a.rest < b.rest;
    return a.index < b.index;
}

// Pieces alone, the file position left out (where pieces differ, keyLess never reaches it).
bool pieceLess(const PieceKey &a, const PieceKey &b)
{
    return !samePiece(a, b) && keyLess(a, b);
}

// Sorts keys[begin, end), whose first pieces are set. Only lines whose keys tie are
// looked at again, for their next units. Ordering by (units, file position) gives
// exactly lineCompare's order, equal lines in file order, without ever comparing two
// whole lines or copying one. Many units a round: the names of a shop's clients share
// long beginnings, and each round reads the tied lines again.
template<typename Units>
void sortKeys(std::vector<PieceKey> &keys, size_t begin, size_t end, const Units &units, KeyWidth width)
{
    struct Run {
        size_t begin, end;
        qsizetype from;
    };
    std::vector<Run> runs{{begin, end, 0}};
    while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        if (run.from > 0)
            for (size_t i = run.begin; i < run.end; ++i)
                setPieceKey(keys[i], units(keys[i].index), run.from, width);
        std::sort(keys.begin() + run.begin, keys.begin() + run.end,
                  [](const PieceKey &a, const PieceKey &b) { return keyLess(a, b); });
        for (size_t i = run.begin; i < run.end;) {
            size_t j = i + 1;
            while (j < run.end && samePiece(keys[i], keys[j]))
                ++j;
            // Tied, and both go on past the piece: the next units decide.
            if (j - i > 1 && keys[i].rest > width.units)
                runs.push_back({i, j, run.from + width.units});
            i = j;
        }
    }
}

// From this many lines on, a sort uses the cores: the keys are made in ranges, then
// dealt into buckets by their first pieces (equal pieces in the same bucket, every
// bucket's pieces before the next one's), and each bucket is sorted on a thread.
constexpr qsizetype linesForThreads = 16384;

// Every line gets a key of its first units, made once.
template<typename Units>
std::vector<qsizetype> sortOrderOf(qsizetype count, const Units &units, KeyWidth width = wideUnits)
{
    const size_t n = size_t(count);
    std::vector<PieceKey> keys(n);
    const size_t threads = count >= linesForThreads ? size_t(WalkParts::mostRuns()) : 1;
    const auto range = [&](size_t t, size_t parts) { return std::pair(n * t / parts, n * (t + 1) / parts); };
    WalkParts::onThreads(threads, [&](size_t t) {
        const auto [from, to] = range(t, threads);
        for (size_t i = from; i < to; ++i) {
            setPieceKey(keys[i], units(qsizetype(i)), 0, width);
            keys[i].index = quint32(i);
        }
    });

    if (threads == 1) {
        sortKeys(keys, 0, n, units, width);
    } else {
        // The splitters: pieces at even places of a sorted sample, each once.
        std::vector<PieceKey> splitters;
        const size_t samples = 64 * threads;
        for (size_t s = 0; s < samples; ++s)
            splitters.push_back(keys[n * s / samples]);
        std::sort(splitters.begin(), splitters.end(), pieceLess);
        std::vector<PieceKey> chosen;
        for (size_t b = 1; b < threads; ++b) {
            const PieceKey &at = splitters[samples * b / threads];
            if (chosen.empty() || pieceLess(chosen.back(), at))
                chosen.push_back(at);
        }
        const size_t buckets = chosen.size() + 1;
        const auto bucketOf = [&](const PieceKey &key) {
            return size_t(std::upper_bound(chosen.begin(), chosen.end(), key, pieceLess) - chosen.begin());
        };
        // Each range counts its keys per bucket, then writes them at its own places.
        std::vector<std::vector<size_t>> counts(threads, std::vector<size_t>(buckets, 0));
        WalkParts::onThreads(threads, [&](size_t t) {
            const auto [from, to] = range(t, threads);
            for (size_t i = from; i < to; ++i)
                ++counts[t][bucketOf(keys[i])];
        });
        std::vector<size_t> bucketStart(buckets + 1, 0);
        std::vector<std::vector<size_t>> at(threads, std::vector<size_t>(buckets, 0));
        for (size_t b = 0, place = 0; b < buckets; ++b) {
            bucketStart[b] = place;
            for (size_t t = 0; t < threads; ++t) {
                at[t][b] = place;
                place += counts[t][b];
            }
            bucketStart[b + 1] = place;
        }
        std::vector<PieceKey> dealt(n);
        WalkParts::onThreads(threads, [&](size_t t) {
            const auto [from, to] = range(t, threads);
            for (size_t i = from; i < to; ++i)
                dealt[at[t][bucketOf(keys[i])]++] = keys[i];
        });
        keys = std::move(dealt);
        WalkParts::onThreads(buckets,
                             [&](size_t b) { sortKeys(keys, bucketStart[b], bucketStart[b + 1], units, width); });
    }

    std::vector<qsizetype> order;
    order.reserve(keys.size());
    for (const PieceKey &k : keys)
        order.push_back(qsizetype(k.index));
    return order;
}
} // namespace

std::vector<qsizetype> sortOrder(const QStringList &lines)
{
    return sortOrderOf(lines.size(), [&lines](qsizetype i) {
        const QString &line = lines.at(i);
        return LineUnits{nullptr, line.constData(), line.size()};
    });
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
qsizetype utf8Size(QStringView line)
{
    qsizetype size = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if (c < 0x80)
            size += 1;
        else if (c < 0x800)
            size += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
            size += 4;
            ++i;
        } else
            size += 3; // a lone surrogate becomes one replacement character, also 3 bytes
    }
    return size;
}

void putUtf8(unsigned char *&out, char32_t c)
{
    if (QChar::isSurrogate(c))
        c = 0xFFFD;
    if (c < 0x80) {
        *out++ = uchar(c);
    } else if (c < 0x800) {
        *out++ = uchar(0xC0 | (c >> 6));
        *out++ = uchar(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = uchar(0xE0 | (c >> 12));
        *out++ = uchar(0x80 | ((c >> 6) & 0x3F));
        *out++ = uchar(0x80 | (c & 0x3F));
    } else {
        *out++ = uchar(0xF0 | (c >> 18));
        *out++ = uchar(0x80 | ((c >> 12) & 0x3F));
        *out++ = uchar(0x80 | ((c >> 6) & 0x3F));
        *out++ = uchar(0x80 | (c & 0x3F));
    }
}
} // namespace

PackedLines::PackedLines(const QStringList &lines)
{
    m_ends.reserve(size_t(lines.size()));
    for (const QString &line : lines)
        append(line);
    squeeze();
}

PackedLines::PackedLines(const PackedLines &other)
{
    *this = other;
}

PackedLines &PackedLines::operator=(const PackedLines &other)
{
    if (this != &other) {
        std::vector<qsizetype> order(size_t(other.size()));
        for (qsizetype i = 0; i < other.size(); ++i)
            order[size_t(i)] = i;
        *this = other.reordered(order);
    }
    return *this;
}

void PackedLines::Free::operator()(char *bytes) const
{
    std::free(bytes);
}

qsizetype PackedLines::heldBytes() const
{
    qsizetype held = qsizetype(m_ends.capacity() * sizeof(quint64) + m_blocks.capacity() * sizeof(Block));
    for (const Block &b : m_blocks)
        held += b.size;
    return held;
}

char *PackedLines::beginLatin1(qsizetype size)
{
    size_t block = m_ends.empty() ? 0 : blockOf(this->size() - 1);
    qsizetype at = m_ends.empty() ? 0 : end(this->size() - 1);
    if (block < m_blocks.size() && at + size > m_blocks[block].size) {
        // The block is left with the room this line lacks: given back, unless taken back
        // lines left a next block ready. A large block keeps a little room (less than a
        // sixteenth): giving it back would split the block's large page for a few bytes.
        Block &full = m_blocks[block];
        if (block + 1 == m_blocks.size() && (full.size != largestBlock || full.size - at > largestBlock / 16))
            shrink(full, at);
        ++block;
        at = 0;
    }
    if (block == m_blocks.size() || m_blocks[block].size < size) {
        // Each block twice the last, up to the large ones: a short list holds little.
        // (The last block's size before any shrinking: the one after it is a large one.)
        const qsizetype last = m_blocks.empty() ? firstBlock / 2
                                                : qsizetype(std::bit_ceil(size_t(m_blocks.back().size)));
        const qsizetype room = std::max(size, std::min(2 * last, largestBlock));
        char *bytes = room == largestBlock ? LargeBlocks::take()
                                           : static_cast<char *>(std::malloc(size_t(std::max<qsizetype>(room, 1))));
        if (!bytes)
            throw std::bad_alloc();
        Block fresh{std::unique_ptr<char, Free>(bytes), room};
        if (block == m_blocks.size())
            m_blocks.push_back(std::move(fresh));
        else
            m_blocks[block] = std::move(fresh); // an empty block, too small for this line
    }
    m_writeBlock = block;
    m_writeAt = at;
    return m_blocks[block].bytes.get() + at;
}

void PackedLines::endLine(qsizetype written, quint64 mark)
{
    m_ends.push_back((quint64(m_writeBlock) << blockShift) | quint64(m_writeAt + written) | mark);
}

void PackedLines::append(QStringView line)
{
    if (QtPrivate::isLatin1(line)) {
        // Narrowed in place: no string of its own for each line.
        char *out = beginLatin1(line.size());
        for (const QChar c : line)
            *out++ = char(c.unicode());
        endLatin1(line.size());
        return;
    }
    // Encoded in place, as toUtf8 would: a lone surrogate becomes U+FFFD.
    const qsizetype size = utf8Size(line);
    auto *out = reinterpret_cast<unsigned char *>(beginLatin1(size));
    for (qsizetype i = 0; i < line.size(); ++i) {
        char32_t c = line[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < line.size() && line[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), line[++i].unicode());
        putUtf8(out, c);
    }
    endLine(size, utf8Line);
}

namespace {
// Each byte of a code page as UTF-8, made once per code page: a line is then packed
// with one lookup a byte.
struct EncodedBytes {
    const char16_t *toChar = nullptr;
    std::array<std::array<unsigned char, 4>, 256> utf8{};
    std::array<unsigned char, 256> size{};
    std::array<bool, 256> latin1{};
    bool asciiSame = false; // every byte below 0x80 stands for itself
};

constexpr quint64 highBits = 0x8080808080808080ull;

quint64 eightBytes(const unsigned char *at)
{
    quint64 word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

const EncodedBytes &encodedBytes(const char16_t *toChar)
{
    thread_local EncodedBytes table;
    if (table.toChar != toChar) {
        for (int b = 0; b < 256; ++b) {
            unsigned char *out = table.utf8[size_t(b)].data();
            const unsigned char *start = out;
            putUtf8(out, toChar[b]);
            table.size[size_t(b)] = static_cast<unsigned char>(out - start);
            table.latin1[size_t(b)] = toChar[b] <= 0xFF;
        }
        table.asciiSame = true;
        for (char16_t b = 0; b < 0x80; ++b)
            table.asciiSame &= toChar[b] == b;
        table.toChar = toChar;
    }
    return table;
}

// Eight plain ASCII bytes at a time up to wordsEnd (lines are mostly that, and such a
// word is copied as it is), every other byte alone.
template<typename Word, typename Byte>
void walkWords(const unsigned char *bytes, size_t n, size_t wordsEnd, Word word, Byte byte)
{
    for (size_t i = 0; i < n;) {
        if (i < wordsEnd && !(eightBytes(bytes + i) & highBits)) {
            word(i);
            i += 8;
            continue;
        }
        for (const size_t end = std::min(n, (i | 7) + 1); i < end; ++i)
            byte(bytes[i]);
    }
}
} // namespace

void PackedLines::appendEncoded(std::string_view line, const char16_t *toChar)
{
    const EncodedBytes &table = encodedBytes(toChar);
    const auto *bytes = reinterpret_cast<const unsigned char *>(line.data());
    const size_t n = line.size();
    // Words pass whole only where the code page keeps ASCII.
    const size_t wordsEnd = table.asciiSame ? n & ~size_t(7) : 0;
    bool latin1 = true;
    qsizetype size = 0;
    walkWords(
        bytes, n, wordsEnd, [&](size_t) { size += 8; },
        [&](unsigned char b) {
            latin1 &= table.latin1[b];
            size += table.size[b];
        });
    if (latin1) {
        char *const start = beginLatin1(qsizetype(n));
        char *out = start;
        walkWords(
            bytes, n, wordsEnd,
            [&](size_t i) {
                std::memcpy(out, bytes + i, 8);
                out += 8;
            },
            [&](unsigned char b) { *out++ = char(toChar[b]); });
        endLatin1(qsizetype(out - start));
        return;
    }
    // Room for the last byte's four: each is copied whole, and the next overwrites the rest.
    auto *out = reinterpret_cast<unsigned char *>(beginLatin1(size + 3));
    walkWords(
        bytes, n, wordsEnd,
        [&](size_t i) {
            std::memcpy(out, bytes + i, 8);
            out += 8;
        },
        [&](unsigned char b) {
            std::memcpy(out, table.utf8[b].data(), 4);
            out += table.size[b];
        });
    endLine(size, utf8Line);
}

void PackedLines::shrink(Block &block, qsizetype size)
{
    // The system shrinks a block in place; where it moves one, only the block's own
    // address changes, since the lines say where they are by block and offset.
    if (size <= 0 || size >= block.size)
        return;
    if (char *shrunk = static_cast<char *>(std::realloc(block.bytes.get(), size_t(size)))) {
        (void)block.bytes.release();
        block.bytes.reset(shrunk);
        block.size = size;
    }
}

void PackedLines::squeeze()
{
    // The blocks past the last line's go; that one keeps what it holds.
    const size_t kept = m_ends.empty() ? 0 : blockOf(size() - 1) + 1;
    m_blocks.resize(kept);
    if (kept > 0)
        shrink(m_blocks.back(), end(size() - 1));
    m_blocks.shrink_to_fit();
    m_ends.shrink_to_fit();
}

void PackedLines::append(PackedLines &&other)
{
    if (other.isEmpty())
        return;
    if (isEmpty()) {
        *this = std::move(other);
        return;
    }
    // The room left after these lines is given back; the other's blocks follow, and its
    // lines' ends name them by their new numbers.
    const size_t kept = blockOf(size() - 1) + 1;
    m_blocks.resize(kept);
    shrink(m_blocks.back(), end(size() - 1));
    const quint64 renumbered = quint64(kept) << blockShift;
    m_ends.reserve(m_ends.size() + other.m_ends.size());
    for (const quint64 e : other.m_ends)
        m_ends.push_back(e + renumbered);
    for (Block &b : other.m_blocks)
        m_blocks.push_back(std::move(b));
    other = PackedLines();
}

QString PackedLines::at(qsizetype i) const
{
    if (i < 0 || i >= size())
        return QString();
    const std::string_view b = bytes(i);
    return isUtf8(i) ? QString::fromUtf8(b.data(), qsizetype(b.size()))
                     : QString::fromLatin1(b.data(), qsizetype(b.size()));
}

QStringList PackedLines::toList(std::span<const qsizetype> order) const
{
    QStringList all;
    all.reserve(order.empty() ? size() : qsizetype(order.size()));
    if (order.empty())
        for (qsizetype i = 0; i < size(); ++i)
            all.append(at(i));
    for (const qsizetype i : order)
        all.append(at(i));
    return all;
}

std::vector<qsizetype> PackedLines::sortOrder() const
{
    // The lines that are not Latin-1 are read as text once, in their place; without
    // them, a key holds twice as many units.
    std::vector<QString> wide;
    for (qsizetype i = 0; i < size(); ++i)
        if (isUtf8(i)) {
            wide.resize(size_t(size()));
            for (; i < size(); ++i)
                if (isUtf8(i))
                    wide[size_t(i)] = at(i);
        }
    const KeyWidth width = wide.empty() ? byteUnits : wideUnits;
    return sortOrderOf(
        size(),
        [&](qsizetype i) {
            if (isUtf8(i)) {
                const QString &line = wide[size_t(i)];
                return LineUnits{nullptr, line.constData(), line.size()};
            }
            const std::string_view b = bytes(i);
            return LineUnits{reinterpret_cast<const unsigned char *>(b.data()), nullptr, qsizetype(b.size())};
        },
        width);
}

PackedLines PackedLines::reordered(const std::vector<qsizetype> &order) const
{
    PackedLines out;
    out.m_ends.reserve(order.size());
    for (const qsizetype i : order) {
        const std::string_view b = bytes(i);
        std::memcpy(out.beginLatin1(qsizetype(b.size())), b.data(), b.size());
        out.endLine(qsizetype(b.size()), m_ends[size_t(i)] & utf8Line);
    }
    out.squeeze();
    return out;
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
