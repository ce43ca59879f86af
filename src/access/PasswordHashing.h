#pragma once
#include <sodium.h>

// The hashing library's functions the password store calls, handed over as the library's
// own by the hashing module (access/sodium): the library is loaded at the first check or
// change of the password, never before the login window is on the screen.
struct PasswordHashing {
    decltype(&sodium_init) init;
    decltype(&crypto_pwhash_str) hash;
    decltype(&crypto_pwhash_str_verify) verify;
    decltype(&crypto_pwhash_str_needs_rehash) needsRehash;
};

// The module's one export.
extern "C" {
using PasswordHashingEntry = const PasswordHashing *(*)();
}
inline constexpr char passwordHashingModule[] = "cucivo_sodium";
inline constexpr char passwordHashingEntry[] = "cucivoPasswordHashing";
