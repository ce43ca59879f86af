// A password store made of arbitrary bytes: read it, compare a password, write a
// value back and read it again. The written value must read back, whatever the
// file held before, and every failure must be the store's own error.
#include "FuzzSupport.h"

#include "access/Crypt.h"
#include "access/PasswordStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::folder();
    Fuzz::writeFile(QStringLiteral("unins000.dll"), reinterpret_cast<const char *>(data), size);

    const QString before = PasswordStore::readValue();
    try {
        PasswordStore::matches(QStringLiteral("CUCIVO"));
    } catch (const CryptError &) {
        // a value that is neither hexadecimal nor a readable hash
    }
    const QString unscrambled = [&] {
        try {
            return Crypt::Unscramble(before);
        } catch (const CryptError &) {
            return QString();
        }
    }();
    FUZZ_CHECK(unscrambled.size() <= 255);
    FUZZ_CHECK(Crypt::Unscramble(Crypt::Scramble(unscrambled)) == unscrambled);

    const QString value = QStringLiteral("ABCDEF0123");
    try {
        PasswordStore::writeValue(value);
    } catch (const StoreError &) {
        std::fprintf(stderr, "a store that could be read could not be written\n");
        std::abort();
    }
    FUZZ_CHECK(PasswordStore::readValue() == value);
    return 0;
}
