#include "access/PasswordStore.h"

#include "access/Crypt.h"
#include "access/PasswordHashing.h"
#include "archive/DurableFile.h"
#include "archive/FileCalls.h"
#include "archive/Windows1252.h"
#include "archive/ProgramFolder.h"
#include "archive/Modules.h"
#include "common/Text.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray hashPrefix = QByteArrayLiteral("$argon2");

// What a stored hash may cost at a login: four times what setPassword writes (64 MiB,
// 2 passes), so a crafted store can neither hang the login nor eat the memory.
constexpr quint64 maxMemoryKiB = 4 * (crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024);
constexpr quint64 maxPasses = 4 * crypto_pwhash_OPSLIMIT_INTERACTIVE;

#ifdef CUCIVO_SODIUM_LINKED
extern "C" const PasswordHashing *cucivoPasswordHashing();
#endif

// The hashing library, loaded and started at the first check or change of the password.
// When it cannot be, nothing is compared or stored: the login lets no one in.
const PasswordHashing &sodium()
{
#ifdef CUCIVO_SODIUM_LINKED
    const PasswordHashingEntry entry = cucivoPasswordHashing;
#else
    const auto entry = reinterpret_cast<PasswordHashingEntry>(
        Modules::function(passwordHashingModule, passwordHashingEntry));
#endif
    const PasswordHashing *calls = entry ? entry() : nullptr;
    if (!calls)
        throw StoreError("the hashing library cannot be loaded");
    // sodium_init may be called again: it only says whether the library is ready.
    if (calls->init() < 0)
        throw StoreError("the hashing library could not start");
    return *calls;
}

QByteArray trimmedBytes(QByteArrayView b)
{
    qsizetype s = 0, e = b.size();
    while (s < e && quint8(b[s]) <= 32)
        ++s;
    while (e > s && quint8(b[e - 1]) <= 32)
        --e;
    return b.sliced(s, e - s).toByteArray();
}

bool sameName(QByteArrayView bytes, QStringView name)
{
    return Text::asciiLower(Windows1252::decode(trimmedBytes(bytes))) == Text::asciiLower(name);
}

// The file split into lines, each with its own line ending, so that writing one
// key puts every other byte back exactly as it was.
struct IniLines {
    QByteArrayList lines; // content without the line ending
    QByteArrayList endings; // "\r\n", "\n", "\r" or "" for a last line without one
    qsizetype sectionLine = -1; // the first "[Accesso]" line
    qsizetype sectionEnd = -1; // one past its last non-blank line
    qsizetype keyLine = -1; // the first "Valore=" line inside it
};

IniLines parse(const QByteArray &bytes)
{
    IniLines ini;
    // CR LF, LF and a lone CR each end a line, as for every INI reader: a lone CR
    // taken as text would glue the next line written onto this one.
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < bytes.size())
            next += (bytes[next] == '\r' && next + 1 < bytes.size() && bytes[next + 1] == '\n') ? 2 : 1;
        ini.lines.append(bytes.mid(start, end - start));
        ini.endings.append(bytes.mid(end, next - end));
        start = next;
    }

    bool inSection = false;
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        QByteArray line = trimmedBytes(ini.lines[i]);
        if (i == 0 && line.startsWith("\xEF\xBB\xBF"))
            line = trimmedBytes(QByteArrayView(line).sliced(3));
        if (line.startsWith('[')) {
            if (inSection)
                break;
            const qsizetype close = line.indexOf(']');
            if (close > 0 && ini.sectionLine < 0
                && sameName(QByteArrayView(line).sliced(1, close - 1), PasswordStore::sectionName)) {
                inSection = true;
                ini.sectionLine = i;
                ini.sectionEnd = i + 1;
            }
            continue;
        }
        if (!inSection || line.isEmpty())
            continue;
        ini.sectionEnd = i + 1;
        const qsizetype eq = line.indexOf('=');
        if (eq >= 0 && ini.keyLine < 0 && sameName(QByteArrayView(line).first(eq), PasswordStore::keyName))
            ini.keyLine = i;
    }
    return ini;
}

QString valueOf(const QByteArray &bytes)
{
    const IniLines ini = parse(bytes);
    if (ini.keyLine < 0)
        return QString();
    const QByteArray &line = ini.lines[ini.keyLine];
    return Windows1252::decode(trimmedBytes(QByteArrayView(line).sliced(line.indexOf('=') + 1)));
}

QByteArray readStoreBytes(bool *exists)
{
    const QByteArray path = QFile::encodeName(PasswordStore::filePath());
    // Non-blocking, and only a regular file: a FIFO or a device in its place would
    // otherwise hold the login in its open or read for ever. Never through a link,
    // which anyone who can write in a shared folder could point anywhere.
    int fd;
    do {
        fd = FileCalls::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        *exists = errno != ENOENT && errno != ENOTDIR;
        if (!*exists)
            return QByteArray();
        throw StoreError(std::string("the password store cannot be opened: ") + std::strerror(errno));
    }
    *exists = true;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0)
        throw StoreError(std::string("the password store cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        throw StoreError("the password store is not a regular file");
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw StoreError(std::string("the password store cannot be read: ") + std::strerror(errno));
        if (n == 0)
            return bytes;
        bytes.append(buffer, n);
    }
}

// The costs of a stored Argon2 string ("$argon2id$v=19$m=65536,t=2,p=1$..."):
// memory in KiB and passes. False when they cannot be read.
bool argon2Costs(QByteArrayView hash, quint64 *memoryKiB, quint64 *passes)
{
    const QList<QByteArrayView> parts = [&] {
        QList<QByteArrayView> out;
        qsizetype from = 0;
        for (qsizetype i = 0; i <= hash.size(); ++i)
            if (i == hash.size() || hash[i] == '$') {
                out.append(hash.sliced(from, i - from));
                from = i + 1;
            }
        return out;
    }();
    // "", "argon2id", "v=19" (absent in the oldest form), "m=..,t=..,p=..", salt, hash
    if (parts.size() != 5 && parts.size() != 6)
        return false;
    bool haveM = false, haveT = false;
    qsizetype from = 0;
    const QByteArrayView params = parts[parts.size() - 3];
    for (qsizetype i = 0; i <= params.size(); ++i) {
        if (i < params.size() && params[i] != ',')
            continue;
        const QByteArrayView item = params.sliced(from, i - from);
        from = i + 1;
        if (item.size() < 3 || item[1] != '=')
            return false;
        quint64 number = 0;
        const char *first = item.data() + 2, *last = item.data() + item.size();
        const auto [end, ec] = std::from_chars(first, last, number);
        if (ec != std::errc() || end != last)
            return false;
        if (item[0] == 'm') {
            *memoryKiB = number;
            haveM = true;
        } else if (item[0] == 't') {
            *passes = number;
            haveT = true;
        }
    }
    return haveM && haveT;
}

QString hashOf(const QString &password)
{
    const PasswordHashing &lib = sodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (lib.hash(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                 crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw StoreError("the password could not be hashed");
    return QString::fromLatin1(out);
}

} // namespace

QString PasswordStore::filePath()
{
    return ProgramFolder::filePath(QString::fromUtf16(fileName));
}

QString PasswordStore::readValue()
{
    bool exists = false;
    return valueOf(readStoreBytes(&exists));
}

void PasswordStore::writeValue(const QString &value)
{
    for (QChar c : value)
        if (c.unicode() < 32 || c.unicode() == 127)
            throw StoreError("the value holds a control character");

    bool exists = false;
    const QByteArray bytes = readStoreBytes(&exists);
    IniLines ini = parse(bytes);
    const QByteArray eol = bytes.contains("\r\n") || !bytes.contains('\n') ? QByteArrayLiteral("\r\n")
                                                                           : QByteArrayLiteral("\n");
    const QByteArray keyValue = Windows1252::encode(keyName) + '=' + Windows1252::encode(value);

    if (ini.keyLine >= 0) {
        ini.lines[ini.keyLine] = keyValue;
    } else {
        qsizetype at = ini.sectionEnd;
        if (ini.sectionLine < 0) {
            at = ini.lines.size();
            ini.lines.append(QByteArray('[' + Windows1252::encode(sectionName) + ']'));
            ini.endings.append(eol);
            // A last line without its ending would run into the new section.
            if (at > 0 && ini.endings[at - 1].isEmpty())
                ini.endings[at - 1] = eol;
            ++at;
        } else if (ini.endings[at - 1].isEmpty()) {
            ini.endings[at - 1] = eol;
        }
        ini.lines.insert(at, keyValue);
        ini.endings.insert(at, eol);
    }

    QByteArray out;
    for (qsizetype i = 0; i < ini.lines.size(); ++i)
        out += ini.lines[i] + ini.endings[i];
    // A value that would not read back as written (a character the code page lacks,
    // a file whose lines run into each other) must never replace a working store.
    if (valueOf(out) != value)
        throw StoreError("the value would not read back as written");

    // Written whole beside the old store, synced, renamed over it, and the folder
    // synced: until the rename the old store is untouched.
    DurableFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        throw StoreError("the password store cannot be written: " + file.errorString().toStdString());
    if (file.write(out) != out.size()) {
        const std::string why = file.errorString().toStdString();
        file.cancelWriting();
        throw StoreError("the password store cannot be written completely: " + why);
    }
    if (file.commit())
        return;
    const std::string why = "the password store cannot be replaced: " + file.errorString().toStdString();
    if (!file.replaced())
        throw StoreError(why);
    // Only the sync of the folder failed, after the new store took the old one's
    // place: the failure reported must be true, so the old store goes back.
    bool restored;
    if (exists) {
        DurableFile old(filePath());
        restored = old.open(QIODevice::WriteOnly) && old.write(bytes) == bytes.size()
            && (old.commit() || old.replaced());
    } else {
        restored = DurableFiles::remove(filePath());
    }
    // When even that fails the new password is the one in force: that is what is true.
    if (restored)
        throw StoreError(why);
}

QString PasswordStore::normalised(const QString &typed)
{
    return Text::trimmed(Text::asciiUpper(typed));
}

bool PasswordStore::isHashed(const QString &value)
{
    return value.startsWith(QLatin1StringView(hashPrefix));
}

bool PasswordStore::matches(const QString &typed)
{
    const QString value = readValue();
    const QString u = normalised(typed);
    if (value.isEmpty() || u.isEmpty())
        return false;

    if (!isHashed(value))
        return Text::trimmed(Crypt::Unscramble(value)) == u;

    const PasswordHashing &lib = sodium();
    const QByteArray stored = value.toLatin1();
    quint64 memoryKiB = 0, passes = 0;
    if (stored.size() >= qsizetype(crypto_pwhash_STRBYTES) || !argon2Costs(stored, &memoryKiB, &passes)
        || lib.needsRehash(stored.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
            < 0)
        throw CryptError("the stored password hash is not readable");
    if (memoryKiB > maxMemoryKiB || passes > maxPasses)
        return false;
    const QByteArray utf8 = u.toUtf8();
    return lib.verify(stored.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

void PasswordStore::setPassword(const QString &typed)
{
    const QString u = normalised(typed);
    if (u.isEmpty())
        throw StoreError("an empty password cannot be stored");
    writeValue(hashOf(u));
}

bool PasswordStore::createIfMissing(const QString &password)
{
    if (QFileInfo::exists(filePath()))
        return false;
    setPassword(password);
    return true;
}
