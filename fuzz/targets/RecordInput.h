#pragma once
// Records made from a fuzz input: a run of chunks, each a field number, a length
// byte as stored (it may exceed the field's capacity, as in a damaged record) and
// the text bytes after it, so short inputs reach every field of a record.
#include "archive/Record.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Fuzz {

struct Input {
    const uint8_t *data;
    size_t size;
    uint8_t byte()
    {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
};

// Fills `records` (one per layout) from the rest of the input, chunk by chunk; the
// same chunk sets field (number modulo the layout's field count) of each.
template<size_t N> void fillRecords(Input &in, QByteArray (&records)[N], const RecordLayout *const (&layouts)[N])
{
    for (size_t i = 0; i < N; ++i)
        records[i] = QByteArray(layouts[i]->size(), '\0');
    while (in.size >= 2) {
        const uint8_t field = in.byte();
        const uint8_t length = in.byte();
        const size_t taken = std::min<size_t>(length, in.size);
        for (size_t i = 0; i < N; ++i) {
            const RecordLayout::Field &f = layouts[i]->field(field % layouts[i]->fieldCount());
            char *at = records[i].data() + f.offset;
            at[0] = char(length);
            std::memcpy(at + 1, in.data, std::min<size_t>(taken, size_t(f.capacity)));
        }
        in.data += taken;
        in.size -= taken;
    }
}
} // namespace Fuzz
