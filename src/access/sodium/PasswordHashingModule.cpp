// The password hashing's module: libsodium is loaded with it, at the first check or change
// of the password. The sanitizer build links this file and libsodium into the program
// instead, so that its fuzz target can stand in for a library function at link time.
#include "access/PasswordHashing.h"

extern "C" __attribute__((visibility("default"))) const PasswordHashing *cucivoPasswordHashing()
{
    static const PasswordHashing calls{sodium_init, crypto_pwhash_str, crypto_pwhash_str_verify,
                                       crypto_pwhash_str_needs_rehash};
    return &calls;
}
