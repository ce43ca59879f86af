#include "access/PasswordStore.h"

#include "access/Crypt.h"
#include "archive/Windows1252.h"
#include "common/Text.h"
#include "platform/ProgramFolder.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

namespace {

const QByteArray hashPrefix = QByteArrayLiteral("$argon2");

void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw StoreError("the hashing library could not start");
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
    QByteArrayList lines;        // content without the line ending
    QByteArrayList endings;      // "\r\n", "\n" or "" for a last line without one
    qsizetype sectionLine = -1;  // the first "[Accesso]" line
    qsizetype sectionEnd = -1;   // one past its last non-blank line
    qsizetype keyLine = -1;      // the first "Valore=" line inside it
};

IniLines parse(const QByteArray &bytes)
{
    IniLines ini;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', start);
        qsizetype end = nl < 0 ? bytes.size() : nl;
        qsizetype contentEnd = (end > start && bytes[end - 1] == '\r') ? end - 1 : end;
        ini.lines.append(bytes.mid(start, contentEnd - start));
        ini.endings.append(bytes.mid(contentEnd, (nl < 0 ? end : nl + 1) - contentEnd));
        start = nl < 0 ? bytes.size() : nl + 1;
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
            if (close > 0 && ini.sectionLine < 0 && sameName(QByteArrayView(line).sliced(1, close - 1), PasswordStore::sectionName)) {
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

QByteArray readStoreBytes(bool *exists)
{
    QFile file(PasswordStore::filePath());
    *exists = QFileInfo::exists(file.fileName());
    if (!*exists)
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError("the password store cannot be opened: " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw StoreError("the password store cannot be read: " + file.errorString().toStdString());
    return bytes;
}

QString hashOf(const QString &password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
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
    const QByteArray bytes = readStoreBytes(&exists);
    const IniLines ini = parse(bytes);
    if (ini.keyLine < 0)
        return QString();
    const QByteArray &line = ini.lines[ini.keyLine];
    return Windows1252::decode(trimmedBytes(QByteArrayView(line).sliced(line.indexOf('=') + 1)));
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

    // Unbuffered: a buffered QSaveFile reports a short write (disk full, size
    // limit) as success and would put a truncated store in place of the old one.
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw StoreError("the password store cannot be written: " + file.errorString().toStdString());
    if (file.write(out) != out.size()) {
        file.cancelWriting();
        throw StoreError("the password store cannot be written completely");
    }
    if (!file.commit())
        throw StoreError("the password store cannot be replaced: " + file.errorString().toStdString());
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

    ensureSodium();
    const QByteArray stored = value.toLatin1();
    if (stored.size() >= qsizetype(crypto_pwhash_STRBYTES)
        || crypto_pwhash_str_needs_rehash(stored.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
               < 0)
        throw CryptError("the stored password hash is not readable");
    const QByteArray utf8 = u.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(), quint64(utf8.size())) == 0;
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
