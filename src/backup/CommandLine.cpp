/*
 * Turns the program's arguments into one command, runs it and returns the exit status, or
 * startProgram when the arguments only choose a shop folder. Parsing, help and version come first,
 * then the shop folder is switched, so that a copy in the same call works on the new folder. The
 * archive copies, the check and the backup follow, each in a branch that returns by itself.
 * Results go to the output stream and refusals to the error stream, both supplied by the caller.
 */
#include "backup/CommandLine.h"

#include "backup/ArchiveCopy.h"
#include "backup/Backup.h"
#include "backup/BackupSettings.h"
#include "archive/ArchiveFile.h"
#include "archive/ProgramFolder.h"
#include "archive/StoreSettings.h"
#include "common/Clock.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace {
// Printed by --help and after each usage error. The exit statuses in its last line must stay in
// step with failure() (1), usageError() (2) and the values run() returns.
const QString usage = QStringLiteral(
    "Uso: cucivo [--shop-folder CARTELLA] [--backup [--to CARTELLA] | --verify FILE\n"
    "             | --copy-archives-to-postgresql CONNESSIONE | --copy-archives-to-folder CARTELLA]\n"
    "       cucivo --help | --version\n"
    "\n"
    "Senza opzioni Cucivo si apre come sempre, sulla finestra di accesso.\n"
    "\n"
    "  --shop-folder CARTELLA\n"
    "                     usa CARTELLA come cartella della bottega (archivi, documenti\n"
    "                     allegati, password, esportazioni) e la ricorda per le volte\n"
    "                     seguenti; la crea se manca. Vale per il programma installato:\n"
    "                     una copia in una cartella scrivibile tiene i dati con sé.\n"
    "  --backup           fa una copia di sicurezza dei dati (archivi, documenti allegati,\n"
    "                     password) nella cartella delle copie scelta nel programma\n"
    "  --to CARTELLA      con --backup: fa la copia in CARTELLA (che deve esistere)\n"
    "  --verify FILE      controlla che una copia sia integra, file per file\n"
    "  --copy-archives-to-postgresql CONNESSIONE\n"
    "                     copia archivi e documenti allegati della cartella del programma nel\n"
    "                     database PostgreSQL indicato (stringa di connessione di libpq, senza\n"
    "                     password) e li confronta con gli originali\n"
    "  --copy-archives-to-folder CARTELLA\n"
    "                     copia archivi e documenti allegati dal database indicato in Archivi.ini\n"
    "                     nella CARTELLA (che deve esistere) e li confronta con gli originali\n"
    "  -h, --help         mostra questo aiuto\n"
    "  -v, --version      mostra la versione del programma\n"
    "\n"
    "Stato di uscita: 0 riuscito, 1 non riuscito, 2 opzioni non valide.\n");

int failure(QTextStream &err, const QString &text)
{
    err << "cucivo: " << text << "\n";
    err.flush();
    return 1;
}

int usageError(QTextStream &err, const QString &text)
{
    err << "cucivo: " << text << "\n\n" << usage;
    err.flush();
    return 2;
}
}

namespace CommandLine {
bool hasCommand(const QStringList &arguments)
{
    // The first argument is the program's own name, so "cucivo" alone has size 1 and no command,
    // while "cucivo --backup" has size 2.
    return arguments.size() > 1;
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err, const ShopFolderSetter &useShopFolder)
{
    QCommandLineParser parser;
    // Makes "-backup" mean the same as "--backup" instead of a row of one-letter options; "-h" and
    // "-v" still work because those names are declared below.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption backup(QStringLiteral("backup"), QStringLiteral("Fa una copia di sicurezza."));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("Cartella della copia."),
                                QStringLiteral("CARTELLA"));
    const QCommandLineOption check(QStringLiteral("verify"), QStringLiteral("Controlla una copia."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Mostra l'aiuto."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Mostra la versione."));
    const QCommandLineOption toPostgreSql(QStringLiteral("copy-archives-to-postgresql"),
                                          QStringLiteral("Copia gli archivi nel database."),
                                          QStringLiteral("CONNESSIONE"));
    const QCommandLineOption toFolder(QStringLiteral("copy-archives-to-folder"),
                                      QStringLiteral("Copia gli archivi dal database."), QStringLiteral("CARTELLA"));

    const QCommandLineOption shopFolder(QStringLiteral("shop-folder"), QStringLiteral("Cartella della bottega."),
                                        QStringLiteral("CARTELLA"));
    parser.addOptions({backup, to, check, help, version, shopFolder, toPostgreSql, toFolder});
    // parse() only reports a failure, where process() would print its own text and end the
    // program; here the streams and the exit status stay with run().
    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty())
            return usageError(err, QStringLiteral("opzione sconosciuta: %1").arg(parser.unknownOptionNames().first()));
        // With no unknown name the failure is put down to a missing value, as when "--to" is the
        // last argument.
        return usageError(
            err,
            QStringLiteral("manca il valore di un'opzione (--to CARTELLA, --verify FILE, --shop-folder CARTELLA)."));
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(err, QStringLiteral("argomento non previsto: %1").arg(parser.positionalArguments().first()));
    // Help and version are answered before the options are checked against each other, so "--help
    // --to X" prints the help and returns 0.
    if (parser.isSet(help)) {
        out << "Cucivo, gestionale per sartorie.\n\n" << usage;
        out.flush();
        return 0;
    }
    if (parser.isSet(version)) {
        out << "Cucivo " << CUCIVO_VERSION << "\n";
        out.flush();
        return 0;
    }
    // This check and the next come before the shop folder is touched: a command line refused here
    // leaves the remembered folder as it was.
    if (parser.isSet(backup) && parser.isSet(check))
        return usageError(err, QStringLiteral("--backup e --verify non si usano insieme."));
    if (parser.isSet(to) && !parser.isSet(backup))
        return usageError(err, QStringLiteral("--to si usa solo con --backup."));
    if (parser.isSet(shopFolder)) {
        if (ProgramFolder::place() == ProgramFolder::Place::ProgramFolder)
            return failure(err,
                           QStringLiteral("questa copia di Cucivo tiene i dati nella propria cartella (%1): "
                                          "--shop-folder vale solo per il programma installato.")
                               .arg(QDir::toNativeSeparators(ProgramFolder::path())));
        QString error;
        // The caller does the actual switch. Without a setter, or when it fails and gives no
        // reason, the general message is used.
        if (!useShopFolder || !useShopFolder(parser.value(shopFolder), &error))
            return failure(err,
                           error.isEmpty() ? QStringLiteral("la cartella della bottega non si può usare.") : error);
        // Saves the path as ProgramFolder gives it after the switch, not the text typed by the
        // user. It must therefore follow useShopFolder().
        if (!ProgramFolder::setChosenFolder(ProgramFolder::path()))
            return failure(err, QStringLiteral("la scelta della cartella non si è potuta salvare nelle impostazioni."));
        out << "Cartella della bottega: " << QDir::toNativeSeparators(ProgramFolder::path()) << "\n";
        out.flush();
    }
    if (parser.isSet(toPostgreSql) || parser.isSet(toFolder)) {
        // Each isSet() counts as 0 or 1, so a sum above 1 means two commands at once:
        // --copy-archives-to-folder with --backup gives 2. --shop-folder is not counted and may go
        // along with either copy.
        if (parser.isSet(toPostgreSql) + parser.isSet(toFolder) + parser.isSet(backup) + parser.isSet(check) > 1
            || parser.isSet(to))
            return usageError(err, QStringLiteral("una copia degli archivi si fa da sola, senza altre opzioni."));
        ArchiveCopy::Result r;
        if (parser.isSet(toPostgreSql)) {
            // An empty answer means the connection string is accepted; otherwise the text is the
            // reason, and the call ends with status 2 before anything is copied.
            const QString refused = StoreSettings::checkConnection(parser.value(toPostgreSql));
            if (!refused.isEmpty())
                return usageError(err, refused);
            r = ArchiveCopy::toPostgreSql(parser.value(toPostgreSql));
        } else {
            StoreSettings::Choice choice;
            try {
                choice = StoreSettings::read();
            } catch (const ArchiveError &e) {
                err << QString::fromUtf8(e.what()) << "\n";
                err.flush();
                return 1;
            }
            if (choice.engine != StoreSettings::Choice::PostgreSql) {
                err << "Archivi.ini non indica un database PostgreSQL: gli archivi sono già file.\n";
                err.flush();
                return 1;
            }
            // A relative folder is resolved against the directory the command was started in:
            // "copie" typed in /home/u becomes /home/u/copie.
            r = ArchiveCopy::toFolder(choice.connection,
                                      QDir::cleanPath(QDir::current().absoluteFilePath(parser.value(toFolder))));
        }
        for (const QString &line : r.lines)
            (r.ok ? out : err) << line << "\n";
        out.flush();
        err.flush();
        return r.ok ? 0 : 1;
    }
    if (parser.isSet(check)) {
        const Backup::Result r = Backup::verify(parser.value(check));
        (r.ok ? out : err) << r.message << "\n";
        (r.ok ? out : err).flush();
        return r.ok ? 0 : 1;
    }
    if (parser.isSet(backup)) {
        // Without a chosen shop folder there is nothing to copy. The check stands in this branch
        // only, so --verify can be used before any folder is chosen.
        if (ProgramFolder::place() == ProgramFolder::Place::NotChosen && !parser.isSet(shopFolder))
            return failure(err,
                           QStringLiteral("nessuna cartella della bottega scelta: avviare Cucivo una volta "
                                          "o indicarla con --shop-folder CARTELLA."));
        Backup::Options o;
        if (parser.isSet(to)) {
            // createFolder stays false here, so a folder given with --to must already exist;
            // below, only the default folder may be created.
            o.folder = QDir::cleanPath(QDir::current().absoluteFilePath(parser.value(to)));
        } else {
            o.folder = BackupSettings::folder();
            o.createFolder = BackupSettings::isDefaultFolder();
        }
        const Backup::Result r = Backup::makeBackup(o);
        // Notes go to the error stream even when the copy succeeds, which keeps the output to the
        // result and the record counts.
        for (const QString &note : r.notes)
            err << "Nota: " << note << "\n";
        if (r.ok) {
            // Stores the time from the manifest, and only on success. A copy made with --to counts
            // too, so isDue() finds nothing more to do that day.
            BackupSettings::setLastGoodBackup(r.manifest.created);
            out << r.message << "\n";
            // Files with a record size of 0, such as the attached documents, are in the copy but
            // have no record count to show.
            for (const Backup::FileEntry &f : r.manifest.files)
                if (f.recordSize > 0)
                    out << "  " << f.name << ": " << f.records << (f.records == 1 ? " scheda" : " schede") << "\n";
        } else {
            err << r.message << "\n";
        }
        out.flush();
        err.flush();
        return r.ok ? 0 : 1;
    }
    // Reached only when no other command was given: the folder is already switched and saved, and
    // the caller is told to go on and open the program.
    if (parser.isSet(shopFolder))
        return startProgram;
    return usageError(err, QStringLiteral("nessun comando: usare --backup o --verify."));
}
}
