/*
 * Reads the shop's settings file and turns it into a choice of archive engine. read() opens the
 * file under the shop folder, takes its text through DurableFiles and gives it to parse(), which
 * checks the keys, the engine name and the connection string. A missing file means the file
 * engine; other problems become an ArchiveError, which describe() turns into a line of text. No
 * choice is kept between calls.
 */
#include "archive/StoreSettings.h"

#include "archive/ArchiveFile.h"
#include "archive/DurableFile.h"
#include "archive/PgStore.h"
#include "archive/ProgramFolder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString settingsPath()
{
    return ProgramFolder::filePath(QString::fromLatin1(StoreSettings::fileName));
}

// The file is small and read at every opening of an archive, so a change of engine
// needs no restart. Lines "key = value"; blank lines and lines starting with # are
// notes.
StoreSettings::Choice parse(const QByteArray &text)
{
    StoreSettings::Choice choice;
    // The engine name is judged only after the loop, since the two keys may come in either order.
    // A repeated key replaces the earlier value.
    QString engine;
    bool hasConnection = false;
    int lineNumber = 0;
    for (const QByteArray &raw : text.split('\n')) {
        ++lineNumber;
        // Trimming also removes the carriage return left by Windows line endings.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';'))
            || line.startsWith(QLatin1Char('[')))
            continue;
        // Only the first "=" splits the line, because a connection string has its own:
        // "connessione = host=a dbname=b" gives the value "host=a dbname=b".
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            throw ArchiveError(ArchiveError::Open,
                               QStringLiteral("%1, riga %2: manca il segno «=»")
                                   .arg(QString::fromLatin1(StoreSettings::fileName))
                                   .arg(lineNumber));
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("motore")) {
            engine = value.toLower();
        } else if (key == QLatin1String("connessione")) {
            choice.connection = value;
            hasConnection = true;
        } else {
            // An unknown key is an error, so a misspelt "motore" cannot quietly leave the shop on
            // the file engine.
            throw ArchiveError(ArchiveError::Open,
                               QStringLiteral("%1, riga %2: voce sconosciuta «%3»")
                                   .arg(QString::fromLatin1(StoreSettings::fileName))
                                   .arg(lineNumber)
                                   .arg(key));
        }
    }
    // Returns before the connection checks, so a connection line may stay in the file while the
    // file engine is in use, whatever it says.
    if (engine.isEmpty() || engine == QLatin1String("file")) {
        choice.engine = StoreSettings::Choice::Files;
        return choice;
    }
    if (engine != QLatin1String("postgresql"))
        throw ArchiveError(ArchiveError::Open,
                           QStringLiteral("%1: motore sconosciuto «%2» (file oppure postgresql)")
                               .arg(QString::fromLatin1(StoreSettings::fileName), engine));
    if (!hasConnection || choice.connection.isEmpty())
        throw ArchiveError(
            ArchiveError::Open,
            QStringLiteral("%1: manca la voce «connessione»").arg(QString::fromLatin1(StoreSettings::fileName)));
    const QString refused = StoreSettings::checkConnection(choice.connection);
    if (!refused.isEmpty())
        throw ArchiveError(ArchiveError::Open,
                           QString::fromLatin1(StoreSettings::fileName) + QStringLiteral(": ") + refused);
    choice.engine = StoreSettings::Choice::PostgreSql;
    return choice;
}
} // namespace

namespace StoreSettings {

QString checkConnection(const QString &connection)
{
    return PgStore::checkConnection(connection);
}

Choice read()
{
    // Not through a link, and only a regular file: the settings decide where every
    // record of the shop goes.
    const QByteArray path = QFile::encodeName(settingsPath());
    int fd;
    do {
        // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
        // O_NONBLOCK keeps it from waiting for a writer if the path is a named pipe.
        fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Only a missing file selects the default. A permission error, for example, must throw, or
        // records could go to the files of a shop that uses a server.
        if (errno == ENOENT)
            return Choice();
        throw ArchiveError(ArchiveError::Open,
                           settingsPath() + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno)));
    }
    const std::optional<QByteArray> text = DurableFiles::readRegular(fd, 65536);
    ::close(fd);
    if (!text)
        throw ArchiveError(ArchiveError::Open, settingsPath() + QStringLiteral(": cannot be read"));
    return parse(*text);
}

QString describe()
{
    // Errors become part of the line, so the information screen can still show why the settings
    // were refused.
    try {
        const Choice c = read();
        if (c.engine == Choice::Files)
            return QStringLiteral("Archivi: file nella cartella del programma");
        QString host = PgStore::connectionValue(c.connection, QStringLiteral("host"));
        const QString db = PgStore::connectionValue(c.connection, QStringLiteral("dbname"));
        // Without a host in the string the text names this computer; a missing database name is
        // shown as the default one.
        if (host.isEmpty())
            host = QStringLiteral("questo computer");
        return QStringLiteral("Archivi: PostgreSQL, server %1, database %2")
            .arg(host, db.isEmpty() ? QStringLiteral("predefinito") : db);
    } catch (const ArchiveError &e) {
        return QStringLiteral("Archivi: impostazioni non valide (%1)").arg(QString::fromUtf8(e.what()));
    }
}

} // namespace StoreSettings
