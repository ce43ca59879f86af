#include "appointments/StoredFields.h"

#include <algorithm>
#include <array>

using namespace AppointmentRecord;

namespace {
quint64 mixed(quint64 z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// One salt per word of an image, so a word counts by its place.
constexpr int words = (StoredFields::room + 16) / 8;
const std::array<quint64, words> &salts()
{
    static const std::array<quint64, words> table = [] {
        std::array<quint64, words> s{};
        for (int i = 0; i < words; ++i)
            s[size_t(i)] = mixed(quint64(i + 1) * 0x9E3779B97F4A7C15ULL);
        return s;
    }();
    return table;
}
} // namespace

StoredFields::Span StoredFields::trimmed(const char *record, Field field)
{
    const Place &f = place(field);
    const auto *p = reinterpret_cast<const uchar *>(record) + f.offset;
    const int length = std::min<int>(p[0], f.capacity);
    const uchar *b = p + 1;
    const uchar *e = b + length;
    // The code page keeps the codes up to 32 where they are: a blank is such a byte.
    while (b < e && *b <= 32)
        ++b;
    while (e > b && e[-1] <= 32)
        --e;
    return {b, int(e - b)};
}

namespace {
quint64 folded(quint64 a, quint64 b)
{
#ifdef __SIZEOF_INT128__
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return quint64(product) ^ quint64(product >> 64);
#else
    return mixed(a) ^ mixed(b + 0x9E3779B97F4A7C15ULL);
#endif
}
} // namespace

void StoredFields::ColumnsKey::add(const uchar *bytes, int n)
{
    const std::array<quint64, words> &salt = salts();
    // Each column is its words and its length; the salts count the words of the whole
    // line, so a word counts by its place (a line's columns take fewer words than there
    // are salts; past them the last ones serve again, which costs only a rarer collision).
    quint64 last = quint64(n) << 56;
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        quint64 w;
        std::memcpy(&w, bytes + k, 8);
        const int i = std::min(m_word++, words - 8);
        m_sum += folded(w ^ salt[size_t(i)], salt[size_t(i + 7)] | 1);
    }
    for (int shift = 0; k < n; ++k, shift += 8)
        last |= quint64(bytes[k]) << shift;
    const int i = std::min(m_word++, words - 8);
    m_sum += folded(last ^ salt[size_t(i)], salt[size_t(i + 7)] | 1);
}

quint64 StoredFields::ColumnsKey::hash() const
{
    return mixed(m_sum);
}
