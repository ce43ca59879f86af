// The program's command line, run as an installer or an IT person runs it: the real
// program, copied into a shop folder of its own or laid out as installed (bin/ and
// share/cucivo/), without a display.
#include "TestSupport.h"

#include "backup/Backup.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Found relative to the test's own executable, so the build must keep bin/ beside the folder the
// tests run from.
QString builtProgram()
{
    return QCoreApplication::applicationDirPath() + "/../bin/cucivo";
}

// The modules the program loads for a copy or a server shop go with it, beside it.
void copyModules(const QString &folder)
{
    for (const char *module : {"libcucivo_zip.so", "libcucivo_postgresql.so"})
        QFile::copy(QCoreApplication::applicationDirPath() + "/../bin/" + module, folder + "/" + module);
}

// The program as a package installs it: bin/cucivo and share/cucivo/ with the store
// new shop folders start from, in a folder nothing else writes to.
struct InstalledProgram {
    // Both folders are deleted with the object. home stands in for the user's home, so the
    // remembered shop folder never reaches the real settings.
    QTemporaryDir root;
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tests look for these exact bytes in a new shop folder, which tells a copied template
    // from a store the program writes itself.
    const QByteArray storeTemplate = "[Accesso]\r\nValore=$argon2id$v=19$m=65536,t=2,p=1$modello\r\n";

    InstalledProgram()
    {
        QDir(root.path()).mkpath("bin");
        QDir(root.path()).mkpath("share/cucivo");
        QFile::copy(builtProgram(), program());
        copyModules(root.filePath("bin"));
        // The program's modules, under lib/ as the package puts them (the build keeps the
        // same layout beside its bin/).
        const QDir build(QCoreApplication::applicationDirPath() + "/..");
        // Each module keeps its path relative to the build: lib/x/y.so is placed at lib/x/y.so
        // under root. The parent folder is made first, because QFile::copy does not create
        // folders.
        QDirIterator modules(build.filePath("lib"), {"*.so"}, QDir::Files, QDirIterator::Subdirectories);
        while (modules.hasNext()) {
            const QString built = modules.next();
            const QString placed = root.filePath(build.relativeFilePath(built));
            QDir().mkpath(QFileInfo(placed).path());
            QFile::copy(built, placed);
        }
        // A local file object, so the template is flushed and closed when the constructor ends,
        // before a test can start the program.
        QFile store(root.filePath("share/cucivo/unins000.dll"));
        if (store.open(QIODevice::WriteOnly))
            store.write(storeTemplate);
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        // With no display and no platform plugin named, the command line has to do its work
        // without opening a window. A test that wants windows sets the platform again.
        env.remove("DISPLAY");
        env.remove("QT_QPA_PLATFORM");
    }
    QString program() const { return root.filePath("bin/cucivo"); }
    // Gives the exit code, or -1 if the program crashed, so a crash cannot be taken for an
    // expected failure with status 1 or 2. When said is given it receives standard output followed
    // by standard error, not interleaved as they were printed.
    int run(const QStringList &arguments, QByteArray *said = nullptr) const
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program(), arguments);
        p.waitForFinished(120000);
        if (said)
            *said = p.readAllStandardOutput() + p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // A snapshot of the installation: each entry is a relative path with its modification time in
    // milliseconds. Comparing two snapshots shows files added, removed or rewritten. The list is
    // sorted because QDirIterator promises no order.
    QStringList files() const
    {
        QStringList out;
        QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(root.path()).relativeFilePath(it.next()) + "@"
                    + QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
        out.sort();
        return out;
    }
};

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    // The marker keeps a missing file apart from an empty one when a comparison fails.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}
}

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Status 0 means the request was answered, and status 2 that the command line itself was
    // wrong.
    void helpVersionAndMistakes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray("--shop-folder CARTELLA");
        QTest::newRow("help, short") << QStringList{"-h"} << 0 << QByteArray("Stato di uscita: 0 riuscito");
        QTest::newRow("version") << QStringList{"--version"} << 0 << QByteArray("Cucivo 1.0\n");
        QTest::newRow("unknown option") << QStringList{"--colori"} << 2
                                        << QByteArray("cucivo: opzione sconosciuta: colori");
        QTest::newRow("folder missing") << QStringList{"--shop-folder"} << 2
                                        << QByteArray("manca il valore di un'opzione");
        QTest::newRow("stray argument") << QStringList{"Clienti.pro"} << 2
                                        << QByteArray("argomento non previsto: Clienti.pro");
    }
    void helpVersionAndMistakes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, said);
        InstalledProgram installed;
        QByteArray output;
        QCOMPARE(installed.run(arguments, &output), status);
        QVERIFY2(output.contains(said), output.constData());
        // Each mistake must also print the usage text after its own reason.
        if (status == 2)
            QVERIFY2(output.contains("Uso: cucivo"), output.constData());
    }

    void installedProgramTakesTheChosenShopFolder()
    {
        InstalledProgram installed;
        // Taken before the first run and compared at the end, so that no run, successful or not,
        // may write into the installation.
        const QStringList before = installed.files();
        QTemporaryDir work, backups;
        // Neither this folder nor its parent exists yet, so the program has to create both. The
        // space in the name also checks that the path stays in one piece.
        const QString shop = work.filePath("Bottega condivisa/Cucivo");
        QByteArray said;

        // No shop folder has been named or remembered yet, so the copy must fail with status 1,
        // not 2: the options themselves are right.
        QCOMPARE(installed.run({"--backup", "--to", backups.path()}, &said), 1);
        QVERIFY2(said.contains("nessuna cartella della bottega scelta"), said.constData());

        // Created, given the installation's first-access store, and remembered.
        QCOMPARE(installed.run({"--shop-folder", shop, "--backup", "--to", backups.path()}, &said), 0);
        QVERIFY2(said.contains("Cartella della bottega: " + shop.toUtf8()), said.constData());
        QCOMPARE(contentOf(shop + "/unins000.dll"), installed.storeTemplate);
        QVERIFY(contentOf(installed.home.filePath("config/Cucivo/Cucivo.ini")).contains(shop.toUtf8()));

        // The next run takes the shop's data from there without being told.
        QFile clients(shop + "/Clienti.pro");
        QVERIFY(clients.open(QIODevice::WriteOnly));
        // A client record takes 4285 bytes, so 8570 bytes are reported as 2 schede. The content
        // does not matter to the count.
        clients.write(QByteArray(2 * 4285, 'c'));
        // Closed before the run, so that the program finds the bytes on disk and not in this
        // object's buffer.
        clients.close();
        QTemporaryDir second;
        QCOMPARE(installed.run({"--backup", "--to", second.path()}, &said), 0);
        QVERIFY2(said.contains("Clienti.pro: 2 schede"), said.constData());

        // A shop's own password is never replaced.
        QFile store(shop + "/unins000.dll");
        // WriteOnly truncates, so the shop's store now differs from the template and a second
        // copying of it would show.
        QVERIFY(store.open(QIODevice::WriteOnly));
        store.write("[Accesso]\r\nValore=della bottega\r\n");
        store.close();
        QCOMPARE(installed.run({"--shop-folder", shop, "--backup", "--to", second.path()}), 0);
        QCOMPARE(contentOf(shop + "/unins000.dll"), QByteArray("[Accesso]\r\nValore=della bottega\r\n"));

        // Not a folder: said, and the remembered one stays.
        QCOMPARE(installed.run({"--shop-folder", shop + "/Clienti.pro"}, &said), 1);
        QVERIFY2(said.contains("non è una cartella"), said.constData());
        // The refused path begins with the shop's own path, so the exit status and the message
        // above are needed as well to show the refusal.
        QVERIFY(contentOf(installed.home.filePath("config/Cucivo/Cucivo.ini")).contains("Cartella=" + shop.toUtf8()));

        QCOMPARE(installed.files(), before);
    }

    void windowsStartOnTheShopFolder()
    {
        InstalledProgram installed;
        // Removed before the snapshot is taken, so that its absence is part of the expected state.
        QFile::remove(installed.root.filePath("share/cucivo/unins000.dll"));
        const QStringList before = installed.files();
        QTemporaryDir work;
        const QString shop = work.filePath("Cucivo");
        // Puts back a platform that the constructor took away: the login window needs one, and
        // offscreen works without a display.
        installed.env.insert("QT_QPA_PLATFORM", "offscreen");
        installed.env.insert("CUCIVO_LOGIN_SCREENSHOT", work.filePath("login.png"));
        QByteArray said;
        QCOMPARE(installed.run({"--shop-folder", shop}, &said), 0);
        // An image that is missing or cannot be read has width 0, so this also proves that the
        // file was written.
        QVERIFY2(QImage(work.filePath("login.png")).width() > 100, said.constData());
        // Without the installation's template the store is written with the first-access password.
        QVERIFY(contentOf(shop + "/unins000.dll").contains("Valore=$argon2id$"));
        QCOMPARE(installed.files(), before);
    }

    void copiedProgramKeepsItsOwnFolder()
    {
        TempProgramFolder shop;
        // The program stands in the same folder as the shop's data, with no installed layout
        // around it. In that position --shop-folder must be refused.
        QVERIFY(QFile::copy(builtProgram(), shop.filePath("cucivo")));
        QTemporaryDir home, elsewhere;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        p.setProcessEnvironment(env);
        p.start(shop.filePath("cucivo"), {"--shop-folder", elsewhere.filePath("altrove")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(p.readAllStandardError().contains("tiene i dati nella propria cartella"));
        // The refusal has to come before the named folder is created.
        QVERIFY(!QFileInfo::exists(elsewhere.filePath("altrove")));
    }

    // A program copied without its modules: a copy, of a folder shop or of a server shop,
    // is a failure with its reason, never a crash.
    void aMissingModuleIsSaidNotACrash_data()
    {
        // Both modules are absent in both rows. The second therefore also shows that a server shop
        // reports the database module and not the zip one.
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("folder shop") << QByteArray() << QByteArray("il modulo cucivo_zip del programma non si carica");
        QTest::newRow("server shop") << QByteArray("motore = postgresql\nconnessione = dbname=sartoria\n")
                                     << QByteArray("il modulo cucivo_postgresql del programma non si carica");
    }
    void aMissingModuleIsSaidNotACrash()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QByteArray, said);
        TempProgramFolder shop;
        shop.writeFile("Clienti.pro", QByteArray(4285, 'c'));
        // The folder shop has no Archivi.ini at all, rather than an empty one.
        if (!settings.isEmpty())
            shop.writeFile("Archivi.ini", settings);
        QVERIFY(QFile::copy(builtProgram(), shop.filePath("cucivo")));
        QTemporaryDir home, backups;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        p.setProcessEnvironment(env);
        p.start(shop.filePath("cucivo"), {"--backup", "--to", backups.path()});
        QVERIFY(p.waitForFinished(60000));
        const QByteArray out = p.readAllStandardOutput() + p.readAllStandardError();
        // Checked apart from the exit code, since a code means little after a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(out.contains(said), out.constData());
        // A failed copy must not leave behind anything that would be listed as a copy.
        QVERIFY(Backup::listCopies(backups.path()).isEmpty());
    }

    void backupAndVerify()
    {
        const QString program = builtProgram();
        // Says what to do when the program has not been built, instead of failing later at the
        // copy.
        QVERIFY2(QFileInfo::exists(program), "build the cucivo target first");
        TempProgramFolder shop;
        shop.writeFile("Clienti.pro", QByteArray(3 * 4285, 'c'));
        shop.writeFile("Archivio_Appuntamenti.pro", QByteArray(5 * 1265, 'a'));
        shop.writeFile("unins000.dll", "[Accesso]\r\nValore=$argon2id$v=19$m=65536,t=2,p=1$x\r\n");
        QVERIFY(QFile::copy(program, shop.filePath("cucivo")));
        // Needed for the copy to succeed: without cucivo_zip the run would end as in
        // aMissingModuleIsSaidNotACrash.
        copyModules(shop.path());
        QTemporaryDir home, backups;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.remove("DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        // Works like InstalledProgram::run, but on the program copied into the shop folder, and
        // waits without a time limit.
        auto run = [&](const QStringList &arguments, QByteArray *out = nullptr) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(shop.filePath("cucivo"), arguments);
            p.waitForFinished(-1);
            if (out)
                *out = p.readAllStandardOutput() + p.readAllStandardError();
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        QByteArray said;
        QCOMPARE(run({"--backup", "--to", backups.path()}, &said), 0);
        QVERIFY2(said.contains("Clienti.pro: 3 schede"), said.constData());
        const QList<Backup::CopyInfo> copies = Backup::listCopies(backups.path());
        QCOMPARE(copies.size(), 1);
        // Verifies the very copy just made, found through listCopies rather than by a guessed
        // name.
        QCOMPARE(run({"--verify", copies.first().path}), 0);
        // A plain archive file exists but is not a copy, so it fails with status 1.
        QCOMPARE(run({"--verify", shop.filePath("Clienti.pro")}), 1);
        // An option the program does not know is a mistake in the command line, so the status is 2
        // and not 1.
        QCOMPARE(run({"--ripristina"}, &said), 2);
        QVERIFY(said.contains("opzione sconosciuta"));
    }
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
