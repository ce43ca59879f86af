#include "appointments/StoredFields.h"

#include "appointments/LineOwners.h"
#include "archive/Windows1252.h"

#include <algorithm>

using namespace AppointmentRecord;

namespace {
struct CodePage {
    char16_t chars[256];
    CodePage()
    {
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            const QString s = Windows1252::decode(&c, 1);
            chars[b] = s.size() == 1 ? s.at(0).unicode() : u'?';
        }
    }
};
} // namespace

const char16_t *StoredFields::codePage()
{
    static const CodePage page;
    return page.chars;
}

const quint64 *StoredFields::signatures()
{
    static const struct Table {
        quint64 of[256];
        Table()
        {
            for (int b = 0; b < 256; ++b)
                of[b] = signatureOf(codePage()[b]);
        }
    } table;
    return table.of;
}

StoredFields::Span StoredFields::trimmed(const char *record, Field field)
{
    const auto &f = layout().field(field);
    const auto *p = reinterpret_cast<const uchar *>(record) + f.offset;
    const int length = std::min<int>(p[0], f.capacity);
    const uchar *b = p + 1;
    const uchar *e = b + length;
    const char16_t *chars = codePage();
    while (b < e && chars[*b] <= 32)
        ++b;
    while (e > b && chars[e[-1]] <= 32)
        --e;
    return {b, int(e - b)};
}
