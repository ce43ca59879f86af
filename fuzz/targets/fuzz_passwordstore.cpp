// A password store made of arbitrary bytes: read it, compare a password, write a
// value back and read it again. The written value must read back, whatever the
// file held before, and every failure must be the store's own error.
#include "FuzzSupport.h"

#include "access/Crypt.h"
#include "access/PasswordStore.h"

#include <cstring>
#include <string>

// The store's comparison runs as the program runs it, but the hash it checks is
// computed at the lowest Argon2 cost: a stored hash that passes the store's own cost
// limits would otherwise cost every input tens of MiB and a tenth of a second, for
// work that is libsodium's, not the store's. The link of this target sends the
// store's call here (--wrap); the costs in the text become m=8,t=1, the rest stays.
extern "C" int __real_crypto_pwhash_str_verify(const char *str, const char *passwd, unsigned long long passwdlen);
extern "C" int __wrap_crypto_pwhash_str_verify(const char *str, const char *passwd, unsigned long long passwdlen)
{
    std::string cheap(str);
    const size_t m = cheap.find("$m=");
    const size_t t = m == std::string::npos ? m : cheap.find(",t=", m);
    const size_t p = t == std::string::npos ? t : cheap.find(",p=", t);
    if (p != std::string::npos && cheap.find('$', m + 1) > p)
        cheap.replace(m, p - m, "$m=8,t=1");
    return __real_crypto_pwhash_str_verify(cheap.c_str(), passwd, passwdlen);
}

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
