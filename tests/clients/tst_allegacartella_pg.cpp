/*
 * Drives the attachments screen against a live PostgreSQL database and checks what lands in the
 * documents table, in the three slots and on the desktop. A test first sets what the file dialog
 * and the message boxes will answer, then clicks, because the screen asks for both during the
 * click. The outcome is read back through a separate admin connection, the message log and the
 * list of opened files. init() gives a test its own shop folder, database and folder of user
 * files, with Archivi.ini in the shop folder naming the server. The screen is opened after that,
 * since the settings must already be in place.
 */
#include "TestSupport.h"
#include "PgTestSupport.h"

#include "archive/DocumentStore.h"
#include "clients/AllegaCartella.h"
#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Kind = Messages::Kind;

// The attachments screen of a shop whose archives are on the PostgreSQL server: the
// documents go into the server's documents table and come out of it, so another
// location opens them; nothing is written into the shop folder.
class TestAllegaCartellaPg : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<PgTestDatabase> db;
    std::unique_ptr<QTemporaryDir> outside; // where the user's own files are chosen from
    std::unique_ptr<QWidget> card;
    // What the screen handed over on Applica. open() empties it, so a test sees just the values of
    // its own screen.
    AttachmentValues applied;
    // Belongs to card, its parent widget. Resetting card destroys it, so this pointer is cleared
    // or set again right after.
    TfrmAllegaCartella *screen = nullptr;

    // The values alternate file name and description, slot by slot: index 0 and 1 fill the first
    // slot, 4 and 5 the third. A short list is enough, because value() gives an empty string past
    // the end.
    void open(const QStringList &values = {})
    {
        card = std::make_unique<QWidget>();
        AttachmentValues given;
        for (int i = 0; i < 3; ++i) {
            given.files[i] = values.value(2 * i);
            given.descriptions[i] = values.value(2 * i + 1);
        }
        applied = {};
        screen = new TfrmAllegaCartella(card.get(), given, [this](const AttachmentValues &v) { applied = v; });
        screen->show();
    }
    QLineEdit *field(const char *name) { return screen->findChild<QLineEdit *>(QLatin1String(name)); }
    void click(const char *name)
    {
        // A failed QVERIFY in a helper marks the test as failed but leaves just this function, so
        // the calling test runs on.
        QWidget *w = screen->findChild<QWidget *>(QLatin1String(name));
        QVERIFY(w);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    QString userFile(const QString &name, const QByteArray &bytes)
    {
        // Writing the same name again replaces the earlier content. The file is closed when f goes
        // out of scope, before the screen is given the path.
        const QString path = outside->filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }
    QByteArray onServer(const QString &name)
    {
        // The escape encoding returns plain ASCII text unchanged but turns zero and high bytes
        // into octal sequences. It suits the short text documents of these tests; the picture is
        // checked by its length instead.
        return PgAdmin(db->connection())
            .run("SELECT encode(content, 'escape') FROM documenti_allegati WHERE name = $1", {name.toUtf8()});
    }
    QByteArray documentsOnServer()
    {
        // The names are sorted and joined into one value, so a single comparison shows both a
        // missing and a surplus document.
        return PgAdmin(db->connection()).run("SELECT string_agg(name, '|' ORDER BY name) FROM documenti_allegati");
    }
    // What the desktop was given to open, read back.
    QByteArray openedBytes()
    {
        // A wrong number of openings comes back as text rather than as an assertion, so the
        // caller's comparison fails and prints the count.
        if (Shell::opened().size() != 1)
            return "opened " + QByteArray::number(Shell::opened().size()) + " times";
        QFile f(Shell::urlFor(Shell::opened().first()).toLocalFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
    }
    // A second location: a shop folder of its own naming the same server.
    void moveToAnotherLocation()
    {
        // The screen goes before the folder it was working in.
        card.reset();
        screen = nullptr;
        // Assigning the new folder directly would build it before the old one is destroyed, and
        // the old one would then give the program folder back after the new one had taken it.
        folder.reset(); // it gives the program folder back as it goes
        folder = std::make_unique<TempProgramFolder>();
        // The database is kept, so the new folder shares nothing with the first one but the
        // server.
        folder->writeFile(QStringLiteral("Archivi.ini"), db->settings());
    }
    void breakTheServer()
    {
        // A host that begins with a slash is a socket directory to the PostgreSQL client library.
        // This one does not exist, so connecting fails without any network wait.
        folder->writeFile(QStringLiteral("Archivi.ini"),
                          "motore = postgresql\nconnessione = host=/nonexistent/cucivo dbname=x\n");
    }
    static QString accessMessage()
    {
        // The line ends are compared literally, including the unusual \n\r order.
        return QStringLiteral(
            "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
            "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
    }

private slots:
    void initTestCase()
    {
        // The modes hold for the whole run. Without them a click would wait on a real dialog or
        // start a desktop program.
        Messages::setTestMode(true);
        FileDialog::setTestMode(true);
        Shell::setTestMode(true);
    }
    void init()
    {
        REQUIRE_PG_SERVER();
        folder = std::make_unique<TempProgramFolder>();
        db = std::make_unique<PgTestDatabase>();
        folder->writeFile(QStringLiteral("Archivi.ini"), db->settings());
        outside = std::make_unique<QTemporaryDir>();
        Messages::clearLog();
        Shell::clearOpened();
    }
    void cleanup()
    {
        // The reverse of init(), with the screen first: it must be gone before its database and
        // its folder are.
        card.reset();
        screen = nullptr;
        outside.reset();
        db.reset();
        folder.reset();
    }

    // Attached at one location, opened at the other from a private copy.
    void attachedHereOpenedThere()
    {
        static const char raw[] = "\x89PNG\r\n\x1a\n fake picture \x00 with a zero";
        // The length is given because the text holds a zero byte: without it the array would end
        // after 22 bytes instead of 35. The -1 drops the terminator of the literal.
        const QByteArray content(raw, sizeof raw - 1);
        // The first slot starts with a description and no file, which shows below that choosing a
        // file leaves the description alone.
        open({QString(), QStringLiteral("Carta d'identità")});
        FileDialog::setNextResult(userFile(QStringLiteral("foto cliente.png"), content));
        click("btnSfoglia01");
        QVERIFY(Messages::log().isEmpty());
        QCOMPARE(field("txtFile01")->text(), QStringLiteral("foto cliente.png"));
        // The length is counted by the server, so a document cut at its zero byte would show here.
        QCOMPARE(PgAdmin(db->connection())
                     .run("SELECT octet_length(content) FROM documenti_allegati "
                          "WHERE name = 'foto cliente.png'"),
                 QByteArray::number(content.size()));
        QVERIFY(!QFileInfo::exists(folder->filePath(QStringLiteral("Documenti_Allegati"))));
        click("btnApplica");
        QCOMPARE(applied.files[0], QStringLiteral("foto cliente.png"));
        QCOMPARE(applied.descriptions[0], QStringLiteral("Carta d'identità"));

        outside.reset(); // the chosen file is gone: only the server has the document
        const QString firstShop = folder->path();
        moveToAnotherLocation();
        // The second screen receives just the name and the description, so the bytes can come from
        // nowhere but the table.
        open({QStringLiteral("foto cliente.png"), QStringLiteral("Carta d'identità")});
        click("btnApri01");
        QVERIFY(Messages::log().isEmpty());
        QCOMPARE(openedBytes(), content);
        const QString opened = Shell::urlFor(Shell::opened().first()).toLocalFile();
        QCOMPARE(QFileInfo(opened).fileName(), QStringLiteral("foto cliente.png"));
        // The path is recorded in quotes, as a name with a space needs. urlFor() takes it in that
        // form.
        QVERIFY(Shell::opened().first().startsWith(QLatin1Char('"')));
        QVERIFY(!opened.startsWith(folder->path()) && !opened.startsWith(firstShop));
        // This user's alone, and not taken for the attached document itself.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        // The mask covers the owner's read and write bits and those of group and others. Equality
        // with ReadOwner therefore means that the owner may read, the owner may not write and
        // nobody else may do anything.
        QCOMPARE(QFileInfo(opened).permissions() & (others | QFile::WriteOwner | QFile::ReadOwner), QFile::ReadOwner);
        // The folder around the copy is closed to others too: they can neither list it nor enter
        // it.
        QCOMPARE(QFileInfo(QFileInfo(opened).path()).permissions()
                     & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
                 QFile::Permissions());

        // Opened again, after another location replaced it: the new bytes, the old copy kept.
        Shell::clearOpened();
        // The answer is queued before the click because the overwrite question is asked and
        // answered inside it.
        Messages::queueAnswer(Messages::Answer::Yes);
        outside = std::make_unique<QTemporaryDir>();
        FileDialog::setNextResult(userFile(QStringLiteral("foto cliente.png"), "second picture"));
        // The second slot stores other bytes under the name the first slot already holds, which
        // stands for a change made elsewhere. The first slot is then opened without being touched.
        click("btnSfoglia02");
        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(Messages::log().first().kind, Kind::Confirmation);
        click("btnApri01");
        QCOMPARE(openedBytes(), QByteArray("second picture"));
        // opened is still the path of the first copy. Its size is still 35 bytes, not the 14 of
        // the new document, so the second opening used another file.
        QCOMPARE(QFile(opened).size(), qint64(content.size()));
    }

    void overwriteQuestion_data()
    {
        QTest::addColumn<Messages::Answer>("answer");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("No keeps the server's document") << Messages::Answer::No << QByteArray("old");
        QTest::newRow("Yes replaces it") << Messages::Answer::Yes << QByteArray("new");
    }
    void overwriteQuestion()
    {
        QFETCH(Messages::Answer, answer);
        QFETCH(QByteArray, kept);
        // The document is stored without the screen, so the name is taken on the server while no
        // slot refers to it.
        openDocuments()->write(QStringLiteral("contratto.pdf"), "old");
        open({QStringLiteral("vecchio.pdf")});
        FileDialog::setNextResult(userFile(QStringLiteral("contratto.pdf"), "new"));
        Messages::queueAnswer(answer);
        click("btnSfoglia01");
        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(
            Messages::log().first().text,
            QStringLiteral("Attenzione: nella cartella dei documenti allegati è presente un file con lo stesso nome."
                           "\r\n\r\nSi vuole sovrascrivere il file esistente?"));
        QCOMPARE(onServer(QStringLiteral("contratto.pdf")), kept);
        // The slot takes the chosen name after No as well: the answer decides which bytes stay,
        // not whether the document is attached.
        QCOMPARE(field("txtFile01")->text(), QStringLiteral("contratto.pdf"));
    }

    // A name the code page changes never replaces another client's document on the
    // server: the second takes a numbered name, the same document again its copy.
    void changedNamesNeverReplaceAnotherDocument()
    {
        open();
        FileDialog::setNextResult(userFile(QStringLiteral("Ζήνων prova.txt"), "first"));
        click("btnSfoglia01");
        FileDialog::setNextResult(userFile(QStringLiteral("Ωμέγα prova.txt"), "second"));
        click("btnSfoglia02");
        // The first file is chosen once more, so the third slot must end on the first document
        // instead of creating a "(3)".
        FileDialog::setNextResult(outside->filePath(QStringLiteral("Ζήνων prova.txt")));
        click("btnSfoglia03");
        // The clash is settled by numbering, without the overwrite question that a truly equal
        // name raises.
        QVERIFY(Messages::log().isEmpty());
        QCOMPARE(field("txtFile01")->text(), QStringLiteral("????? prova.txt"));
        QCOMPARE(field("txtFile02")->text(), QStringLiteral("????? prova (2).txt"));
        QCOMPARE(field("txtFile03")->text(), QStringLiteral("????? prova.txt"));
        QCOMPARE(documentsOnServer(), QByteArray("????? prova (2).txt|????? prova.txt"));
        QCOMPARE(onServer(QStringLiteral("????? prova (2).txt")), QByteArray("second"));
    }

    // The server out of reach is the access message; the slot keeps its name and nothing
    // reaches the desktop. A document the server does not hold is said so.
    void failuresAreSaid_data()
    {
        // Each row pairs the warning for choosing a file with the warning for opening one. Without
        // a server both are the same message.
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("browseWarning");
        QTest::addColumn<QString>("openWarning");
        QTest::newRow("server out of reach") << false << accessMessage() << accessMessage();
        QTest::newRow("document not on the server")
            << true
            << QStringLiteral(
                   "Attenzione: il sistema non permette di copiare il file nella cartella dei documenti allegati."
                   "\r\n\r\nIl file non è stato allegato. Accertarsi che il file sia leggibile e di "
                   "possedere i privilegi di scrittura nella cartella di installazione del programma.")
            << QStringLiteral("Attenzione: il file allegato non è presente tra i documenti allegati dell'archivio."
                              "\r\n\r\nPremere Sfoglia... per allegare di nuovo il file.");
    }
    void failuresAreSaid()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, browseWarning);
        QFETCH(QString, openWarning);
        if (!reachable)
            breakTheServer();
        // vecchio.pdf is named by the slot but is not stored in the table, so opening it must fail
        // even when the server answers.
        open({QStringLiteral("vecchio.pdf"), QStringLiteral("Ricevuta")});
        // Reachable, the chosen file cannot be read: it vanished after the choice.
        FileDialog::setNextResult(reachable ? outside->filePath(QStringLiteral("sparito.pdf"))
                                            : userFile(QStringLiteral("ricevuta.pdf"), "content"));
        click("btnSfoglia01");
        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(Messages::log().first().kind, Kind::Warning);
        QCOMPARE(Messages::log().first().text, browseWarning);
        QCOMPARE(field("txtFile01")->text(), QStringLiteral("vecchio.pdf"));

        // Cleared so that the count below concerns the opening alone.
        Messages::clearLog();
        click("btnApri01");
        QVERIFY(Shell::opened().isEmpty());
        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(Messages::log().first().kind, Kind::Warning);
        QCOMPARE(Messages::log().first().text, openWarning);
        // A failure does not fall back to keeping documents in the shop folder.
        QVERIFY(!QFileInfo::exists(folder->filePath(QStringLiteral("Documenti_Allegati"))));
    }
};

// The generated .moc is included below because the Q_OBJECT class is declared in this source file
// and not in a header.
QTEST_MAIN(TestAllegaCartellaPg)
#include "tst_allegacartella_pg.moc"
