#pragma once
#include <QString>

#include <cstdint>
#include <stdexcept>

// The password scrambler of older installations: a 16-bit key run over the text,
// two upper-case hexadecimal digits per character. It hides, it does not protect;
// new passwords are stored as salted hashes (PasswordStore), and this is kept so
// that stores written by older installations can still be read.
namespace Crypt {

// The three constants of the key; scrambling and unscrambling must share them.
inline constexpr std::uint16_t initialKey = 0x5A3C;
inline constexpr std::uint16_t multiplier = 0x6F2B;
inline constexpr std::uint16_t addend = 0x1D87;

// A pair of digits that is not a hexadecimal number.
class CryptError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Only (length modulo 256) characters are scrambled, and only their low 8 bits.
QString Scramble(const QString &text);

// Reads (digit count / 2, modulo 256) pairs, upper- or lower-case; a last odd digit
// is ignored. Throws CryptError on a pair that is not hexadecimal.
QString Unscramble(const QString &hex);
}

using Crypt::CryptError;
using Crypt::Scramble;
using Crypt::Unscramble;
