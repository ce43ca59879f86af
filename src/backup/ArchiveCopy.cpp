/*
 * Copies a shop's archives and attached documents between its folder and a PostgreSQL database, in
 * either direction. Both directions first make sure that the destination is empty, then take one
 * archive at a time: write it, open the result as a store of its own and let compare() walk it
 * beside the source. Documents come last and are checked one by one. The helpers stop the work by
 * throwing Failed, and finish() turns that, or an ArchiveError, into the last line of the result.
 */
#include "backup/ArchiveCopy.h"

#include "archive/AppointmentRecord.h"
#include "archive/ArchiveFile.h"
#include "archive/ClientRecord.h"
#include "archive/DocumentStore.h"
#include "archive/DurableFile.h"
#include "archive/PgStore.h"
#include "archive/ProgramFolder.h"
#include "archive/ServiceRecord.h"
#include "archive/StoreEngines.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstring>
#include <sys/stat.h>

namespace {

struct Archive {
    QString name;
    const RecordLayout *layout;
};

struct Failed {
    QString why;
};

// The number is captured without leading zeros, so "Servizi_Cliente_12.pro" is a services archive
// of client 12 while "Servizi_Cliente_012.pro" is none.
const QRegularExpression &servicesName()
{
    static const QRegularExpression re(QStringLiteral("^Servizi_Cliente_([1-9][0-9]*)\\.pro$"));
    return re;
}

// The archives a shop folder holds, clients and appointments first, then the services
// by client.
QList<Archive> folderArchives(const QString &folder)
{
    QList<Archive> out;
    for (const Archive &a : {Archive{ClientRecord::fileName(), &ClientRecord::layout()},
                             Archive{AppointmentRecord::fileName(), &AppointmentRecord::layout()}})
        if (QFileInfo::exists(folder + QLatin1Char('/') + a.name))
            out << a;
    // Keyed by number rather than by name: client 2 comes before client 10, which a listing by
    // name would turn round.
    QMap<qint64, QString> services;
    // The wildcard is only a first sieve; servicesName() decides, and it also yields the client's
    // number.
    for (const QString &name :
         QDir(folder).entryList({QStringLiteral("Servizi_Cliente_*.pro")}, QDir::Files | QDir::System)) {
        const QRegularExpressionMatch m = servicesName().match(name);
        if (m.hasMatch())
            services.insert(m.captured(1).toLongLong(), name);
    }
    for (const QString &name : services)
        out << Archive{name, &ServiceRecord::layout()};
    return out;
}

// The first text field whose length byte says more than the field holds, or empty.
QString damagedField(const char *record, const RecordLayout &layout)
{
    for (int i = 0; i < layout.fieldCount(); ++i) {
        const RecordLayout::Field &f = layout.field(i);
        // A text field begins with its length byte. Read as a signed char, a length of 200 would
        // be negative and pass for a short one; as unsigned it is found to exceed a capacity of,
        // say, 30.
        if (int(static_cast<unsigned char>(record[f.offset])) > f.capacity)
            return f.name;
    }
    return QString();
}

QString schede(qint64 n)
{
    return n == 1 ? QStringLiteral("1 scheda") : QStringLiteral("%1 schede").arg(n);
}

// Walks both stores side by side: the same count, the same bytes at every position.
void compare(RecordStore &source, RecordStore &copy, const QString &name)
{
    // The source has usually been walked to its end by the copying, so both walks must start over.
    source.rewind();
    copy.rewind();
    for (;;) {
        const char *a = source.next();
        const char *b = copy.next();
        if (!a && !b)
            return;
        // One store ended before the other. This must come before memcmp, which needs a record on
        // both sides.
        if (!a || !b)
            throw Failed{QStringLiteral("%1: la copia non ha lo stesso numero di schede dell'originale").arg(name)};
        if (std::memcmp(a, b, size_t(source.recordSize())) != 0)
            throw Failed{QStringLiteral("%1: la scheda %2 della copia non è uguale all'originale")
                             .arg(name)
                             .arg(source.walkPosition())};
    }
}

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Copies every document and reads each back: the same SHA-256 or the copy failed.
int copyDocuments(DocumentStore &from, DocumentStore &to)
{
    int n = 0;
    for (const QString &name : from.names()) {
        // The whole document is held in memory; the hash is taken of these bytes and of those the
        // destination gives back, not of what was handed to write().
        const QByteArray content = from.read(name);
        to.write(name, content);
        if (sha256(to.read(name)) != sha256(content))
            throw Failed{QStringLiteral("documento «%1»: la copia non è uguale all'originale").arg(name)};
        ++n;
    }
    return n;
}

QString documentsLine(int n)
{
    return n == 1 ? QStringLiteral("Documenti allegati: 1 documento")
                  : QStringLiteral("Documenti allegati: %1 documenti").arg(n);
}

// Points the file engine at another folder for a while.
class FolderOverride
{
public:
    // The present path is taken before the override replaces it. The destructor puts it back also
    // when compare() throws, so a failed check does not leave the program working in the
    // destination folder.
    explicit FolderOverride(const QString &folder)
        : m_old(ProgramFolder::path())
    {
        ProgramFolder::setOverride(folder);
    }
    ~FolderOverride() { ProgramFolder::setOverride(m_old); }

private:
    QString m_old;
};

// ok is set only when `work` returns. Lines added before a failure stay in the result, with the
// reason after them, so the user can see how far the copy got.
ArchiveCopy::Result finish(const std::function<void(QStringList &)> &work)
{
    ArchiveCopy::Result r;
    try {
        work(r.lines);
        r.ok = true;
    } catch (const Failed &f) {
        r.lines << QStringLiteral("Copia non riuscita: %1").arg(f.why);
    } catch (const ArchiveError &e) {
        r.lines << QStringLiteral("Copia non riuscita: %1").arg(QString::fromUtf8(e.what()));
    }
    PgStore::closeIdleConnections();
    return r;
}

} // namespace

namespace ArchiveCopy {

Result toPostgreSql(const QString &conninfo)
{
    return finish([&](QStringList &lines) {
        const QString folder = ProgramFolder::path();
        // Listed once, so the check for an empty destination and the copying below go through the
        // same archives.
        const QList<Archive> archives = folderArchives(folder);
        // Nothing is written unless the whole destination is empty.
        for (const Archive &a : archives)
            if (PgStore::open(conninfo, a.name, a.layout->size())->count() != 0)
                throw Failed{QStringLiteral("il database contiene già schede di %1").arg(a.name)};
        auto toDocs = PgStore::openDocuments(conninfo);
        if (!toDocs->names().isEmpty())
            throw Failed{QStringLiteral("il database contiene già documenti allegati")};

        qint64 servicesArchives = 0, servicesRecords = 0;
        for (const Archive &a : archives) {
            const int size = a.layout->size();
            struct stat st;
            // lstat does not follow links: a link that carries an archive's name is refused. The
            // size read here also serves for the torn tail further down.
            if (::lstat(QFile::encodeName(folder + QLatin1Char('/') + a.name).constData(), &st) != 0
                || !S_ISREG(st.st_mode))
                throw Failed{QStringLiteral("%1 non è un archivio").arg(a.name)};
            auto source = openFileStore(a.name, size);
            QStringList damaged;
            // load() pulls the records: the callback fills in one record and returns true, or
            // returns false at the end of the source.
            PgStore::load(conninfo, a.name, size, [&](QByteArray &record) {
                const char *next = source->next();
                if (!next)
                    return false;
                const QString field = damagedField(next, *a.layout);
                if (!field.isEmpty())
                    damaged << QStringLiteral("%1: la scheda %2 ha il campo %3 danneggiato; copiata com'è")
                                   .arg(a.name)
                                   .arg(source->walkPosition())
                                   .arg(field);
                // Takes a copy of the bytes, because the pointer belongs to the source store,
                // which moves on at the next call.
                record = QByteArray(next, size);
                return true;
            });
            // The walk has reached the end, so its position is the number of records. It must be
            // read before compare() rewinds the source.
            const qint64 records = source->walkPosition();
            auto copy = PgStore::open(conninfo, a.name, size);
            compare(*source, *copy, a.name);
            lines << damaged;
            // With records of 300 bytes, a file of 1000 bytes holds three records and a torn tail
            // of 100 bytes.
            const qint64 torn = qint64(st.st_size) % size;
            if (torn > 0)
                lines << QStringLiteral(
                             "%1 finisce con %2 byte che non formano una scheda intera: non sono stati copiati.")
                             .arg(a.name)
                             .arg(torn);
            // Layouts are told apart by address, which relies on layout() returning the same
            // object at each call. Services are added up into one line instead of one line per
            // client.
            if (a.layout == &ServiceRecord::layout()) {
                ++servicesArchives;
                servicesRecords += records;
            } else {
                lines << QStringLiteral("%1: %2 copiate e controllate").arg(a.name, schede(records));
            }
        }
        lines << QStringLiteral("Servizi: %1 clienti, %2 copiate e controllate")
                     .arg(servicesArchives)
                     .arg(schede(servicesRecords));
        auto fromDocs = openFolderDocuments(folder);
        lines << documentsLine(copyDocuments(*fromDocs, *toDocs));
    });
}

Result toFolder(const QString &conninfo, const QString &folder)
{
    return finish([&](QStringList &lines) {
        if (!QFileInfo(folder).isDir())
            throw Failed{QStringLiteral("la cartella «%1» non esiste").arg(QDir::toNativeSeparators(folder))};
        // Clients and appointments are listed even when the database has no records of them, so
        // their files are made empty; a services archive without records is skipped below.
        QList<Archive> archives{{ClientRecord::fileName(), &ClientRecord::layout()},
                                {AppointmentRecord::fileName(), &AppointmentRecord::layout()}};
        for (qint64 client : PgStore::serviceClients(conninfo))
            archives << Archive{ServiceRecord::fileName(client), &ServiceRecord::layout()};
        // Checked before anything is created in the folder; a single archive found there stops the
        // copy.
        if (!folderArchives(folder).isEmpty())
            throw Failed{QStringLiteral("la cartella «%1» contiene già archivi").arg(QDir::toNativeSeparators(folder))};
        auto toDocs = openFolderDocuments(folder);
        if (!toDocs->names().isEmpty())
            throw Failed{QStringLiteral("la cartella «%1» contiene già documenti allegati")
                             .arg(QDir::toNativeSeparators(folder))};

        qint64 servicesArchives = 0, servicesRecords = 0;
        for (const Archive &a : archives) {
            const int size = a.layout->size();
            auto source = PgStore::open(conninfo, a.name, size);
            if (source->count() == 0 && a.layout == &ServiceRecord::layout())
                continue;
            QStringList damaged;
            DurableFile out(folder + QLatin1Char('/') + a.name);
            if (!out.open(QIODevice::WriteOnly))
                throw Failed{QStringLiteral("%1: %2").arg(a.name, out.errorString())};
            qint64 records = 0;
            while (const char *record = source->next()) {
                const QString field = damagedField(record, *a.layout);
                if (!field.isEmpty())
                    damaged << QStringLiteral("%1: la scheda %2 ha il campo %3 danneggiato; copiata com'è")
                                   .arg(a.name)
                                   .arg(source->walkPosition())
                                   .arg(field);
                // A short write just ends the loop. Whether the archive is accepted is decided by
                // commit() and then by compare(), which would miss the absent records.
                if (out.write(record, size) != size)
                    break;
                ++records;
            }
            if (!out.commit())
                throw Failed{QStringLiteral("%1: %2").arg(a.name, out.errorString())};
            {
                // openFileStore() takes a bare name and looks for it in the program folder, so
                // that folder is switched while the new file is read back. The block closes the
                // store first and then restores the path.
                FolderOverride there(folder);
                auto copy = openFileStore(a.name, size);
                compare(*source, *copy, a.name);
                copy->close();
            }
            lines << damaged;
            if (a.layout == &ServiceRecord::layout()) {
                ++servicesArchives;
                servicesRecords += records;
            } else {
                lines << QStringLiteral("%1: %2 copiate e controllate").arg(a.name, schede(records));
            }
        }
        lines << QStringLiteral("Servizi: %1 clienti, %2 copiate e controllate")
                     .arg(servicesArchives)
                     .arg(schede(servicesRecords));
        // The destination's document store was opened for the check at the start and is used again
        // here; the source is opened only now.
        auto fromDocs = PgStore::openDocuments(conninfo);
        lines << documentsLine(copyDocuments(*fromDocs, *toDocs));
    });
}

} // namespace ArchiveCopy
