#pragma once
#include <QString>

#include <stdexcept>

// The access password store: key "Valore" of section "Accesso" in the INI file
// unins000.dll of the program folder. The value is a salted Argon2id hash
// ("$argon2id$..."); stores of older installations hold the scrambled password
// instead (Crypt), which is still accepted until the password is next changed.
namespace PasswordStore {

inline constexpr char16_t fileName[] = u"unins000.dll";
inline constexpr char16_t sectionName[] = u"Accesso";
inline constexpr char16_t keyName[] = u"Valore";

// The store file cannot be read or written, or a value cannot be stored.
class StoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

QString filePath();

// The raw value; a missing file, section or key gives an empty text. Section and
// key names match without regard to case; CR LF, LF and a lone CR end a line.
// Throws StoreError when the file exists but cannot be read or is not a regular
// file (a FIFO, a device, a folder).
QString readValue();

// Sets the value, creating the file, section or key when missing and leaving every
// other byte of the file as it was. The new file replaces the old one only once
// fully written and synced, and only when the value reads back from its bytes as
// given. What is reported is true: when it returns the new value is stored; when it
// throws StoreError the old store is the one in force (also for a value holding
// control characters or characters that windows-1252 lacks). A link in the store's
// place is refused, never followed.
void writeValue(const QString &value);

// The password as compared and stored: a-z raised to A-Z, then trimmed.
QString normalised(const QString &typed);

// True for a stored value in the hashed form (not the scrambled one).
bool isHashed(const QString &value);

// Whether the typed password is the stored one. An empty store or an empty
// password never matches, nor does a stored hash whose costs exceed four times
// those setPassword writes (256 MiB, 8 passes): checking it would hang the login. Throws StoreError when the file cannot be read and
// CryptError when the stored value is neither a readable hash nor hexadecimal.
bool matches(const QString &typed);

// Stores the hash of the normalised password. Throws StoreError when it is empty
// or the store cannot be written.
void setPassword(const QString &typed);

// Installation step: stores the password only when there is no store file at all,
// so a shop's own password is never overwritten. Returns whether it wrote.
bool createIfMissing(const QString &password);
}

using PasswordStore::StoreError;
