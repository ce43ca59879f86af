// The archives' code page: every byte string decodes and encodes back to itself,
// and any text encodes to one byte per character.
#include "FuzzSupport.h"

#include "archive/Windows1252.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString decoded = Windows1252::decode(bytes);
    FUZZ_CHECK(decoded.size() == bytes.size());
    FUZZ_CHECK(Windows1252::encode(decoded) == bytes);

    const QString text = Fuzz::utf16(data, size);
    const QByteArray encoded = Windows1252::encode(text);
    FUZZ_CHECK(encoded.size() == qsizetype(text.toUcs4().size()));
    FUZZ_CHECK(Windows1252::encode(Windows1252::decode(encoded)) == encoded);
    return 0;
}
