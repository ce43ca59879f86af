/*
 * Works the shop's screens by mouse and keyboard against a PostgreSQL test database and checks
 * each step from three sides: the text in the controls, the message log, and the records on the
 * server. init() makes a program folder and a database for each test and writes an Archivi.ini
 * that leads from one to the other, so no test sees another's records. Dialogs go through
 * withModal(), whose first function opens the dialog and whose second works in it; the class name
 * it returns is compared so that a wrong dialog fails the test. The clock, the date format and the
 * test modes are static and set once for the whole run.
 */
#include "PgTestSupport.h"
#include "ScreenTestSupport.h"
#include "TestSupport.h"

#include "app/Wiring.h"

#include "agenda/Agenda.h"
#include "agenda/AgendaExport.h"
#include "appointments/Archivio_Scadenze.h"
#include "archive/AppointmentRecord.h"
#include "archive/ClientRecord.h"
#include "archive/RecordStore.h"
#include "archive/ServiceRecord.h"
#include "clients/Clienti.h"
#include "common/Clock.h"
#include "common/DateRules.h"
#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "platform/Navigation.h"
#include "platform/Printing.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "shell/Info.h"
#include "widgets/ExportGridView.h"
#include "widgets/LinesList.h"
#include "widgets/Picture.h"

#include <QCalendarWidget>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using Kind = Messages::Kind;

// A shop whose Archivi.ini names the PostgreSQL server: the working screens and their
// companions on the server's tables, as a person uses them, and nothing written into
// the shop folder but the exports.
class TestPgShop : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> folder;
    // Both pointers are filled by init() and emptied by cleanup(), so the test slots can use them
    // but initTestCase() and cleanupTestCase() cannot.
    std::unique_ptr<PgTestDatabase> db;

    // A name that is not found marks the test as failed, but QVERIFY2 returns from this helper
    // alone and the calling slot runs on. The first failure reported is therefore the one to read.
    static void click(QWidget *screen, const char *name)
    {
        // Looked up as a plain QWidget, so one helper serves buttons and clickable pictures alike.
        QWidget *w = screen->findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(w, name);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // Enters text through a click on the field, so that whatever the screen does on entry happens
    // as well; the amount field of the services dialog depends on it.
    static void type(QWidget *screen, const char *name, const QString &text)
    {
        auto *field = screen->findChild<QLineEdit *>(QLatin1String(name));
        QVERIFY2(field, name);
        clickAndType(field, text);
    }
    // Tries a line edit first and a label second, since the screens show values in both. It
    // returns a value, so QVERIFY cannot be used here; a missing control comes back as "no control
    // lblPosizione" and the caller's QCOMPARE prints that name.
    static QString text(QWidget *screen, const char *name)
    {
        if (auto *field = screen->findChild<QLineEdit *>(QLatin1String(name)))
            return field->text();
        auto *label = screen->findChild<QLabel *>(QLatin1String(name));
        return label ? label->text() : QStringLiteral("no control %1").arg(QLatin1String(name));
    }
    // Picks the texts of one kind in log order. The log grows until Messages::clearLog(), so a
    // test clears it before a step whose messages it wants to count alone.
    static QStringList messages(Kind kind)
    {
        QStringList out;
        for (const auto &e : Messages::log())
            if (e.kind == kind)
                out << e.text;
        return out;
    }
    // Asks the server in SQL, past the program's own store code, so a count confirmed here does
    // not depend on the code under test.
    QByteArray serverValue(const QByteArray &sql) { return PgAdmin(db->connection()).run(sql); }
    // A record as the server keeps it.
    static Record stored(const QString &archive, const RecordLayout &layout, qint64 position)
    {
        // Opens a store of its own instead of asking the screen, so the value comes from the
        // archive and not from what a control still shows. Positions count from 1, and the layout
        // must be the one that belongs to the archive because its size sets the record length.
        auto store = openStore(archive, layout.size());
        return Record(layout, store->read(position));
    }
    // What a person sees of the shop folder: only what the program wrote as files.
    QStringList shopFiles() const
    {
        // Sorted by name so that it can be compared with a fixed list. Folders count too, but
        // hidden entries are left out because QDir::Hidden is not asked for.
        return QDir(folder->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    void breakTheServer()
    {
        // libpq takes a host that begins with a slash as the folder of a Unix socket. This folder
        // does not exist, so connecting fails without any network or timeout. The database itself
        // is left alone, and writing db->settings() back restores the connection.
        folder->writeFile(QStringLiteral("Archivi.ini"),
                          "motore = postgresql\nconnessione = host=/nonexistent/cucivo dbname=x\n");
    }
    static QString accessMessage()
    {
        // The breaks are "\n\r", in that order, and the comparison is exact.
        return QStringLiteral(
            "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
            "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
    }
    // Adds a new card: cmdNuovo comes first, because saving with a loaded record would change that
    // record instead. With an empty questioni the field is not touched, and the client must then
    // stay out of the pending issues list.
    void saveClient(TfrmClienti &card, const QString &nome, const QString &sesso, const QString &questioni)
    {
        click(&card, "cmdNuovo");
        type(&card, "txtNome", nome);
        type(&card, "txtSesso", sesso);
        type(&card, "txtCel", QStringLiteral("3471112233"));
        if (!questioni.isEmpty())
            type(&card, "txtQuestioni", questioni);
        click(&card, "cmdSalva");
    }

private slots:
    void initTestCase()
    {
        Messages::setTestMode(true);
        Shell::setTestMode(true);
        FileDialog::setTestMode(true);
        Printing::setTestMode(true);
        Sound::setTestMode(true);
        // Dates expected further on come from this moment: the imported service date, the day the
        // calendar opens on, and the appointment that the agenda counts as imminent.
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
        // Fixes the separator and the time format, so that the day reads 07/03/2024 whatever the
        // regional settings of the machine.
        DateRules::setRegionalOverride(QStringLiteral("/"), QStringLiteral("hh:mm:ss"));
        // The openers alone are installed, without Wiring::start(), because each test builds its
        // own card or agenda as a local object.
        Wiring::installOpeners();
    }
    void cleanupTestCase()
    {
        Clock::reset();
        DateRules::setRegionalOverride(QString(), QString());
        Navigation::reset();
    }
    void init()
    {
        // The server check stands before anything is created. cleanup() copes with pointers that
        // were never filled, since reset() on an empty one does nothing.
        REQUIRE_PG_SERVER();
        folder = std::make_unique<TempProgramFolder>();
        db = std::make_unique<PgTestDatabase>();
        // Has to follow the making of the database, which supplies the settings, and to precede
        // the first screen of the test.
        folder->writeFile(QStringLiteral("Archivi.ini"), db->settings());
        // Both logs are static and would otherwise carry entries over from the test before.
        Messages::clearLog();
        Shell::clearOpened();
    }
    void cleanup()
    {
        // Released in the reverse of the order in which init() made them.
        db.reset();
        folder.reset();
    }

    // The client card and its companions: append, save over, browse, services, pending
    // issues, search and export.
    void clientCardRoad()
    {
        TfrmClienti card;
        card.show();
        // Typed keys need a window with the focus, so the test waits for the card to become active
        // before the first entry.
        QApplication::setActiveWindow(&card);
        QVERIFY(QTest::qWaitForWindowActive(&card));

        // Only this first client gets a pending issue; the list opened later must therefore hold
        // one line, not two.
        saveClient(card, QStringLiteral("Rossi Anna"), QStringLiteral("f"), QStringLiteral("Orlo da rifare"));
        QCOMPARE(text(&card, "lblPosizione"), QStringLiteral("1"));
        saveClient(card, QStringLiteral("Bianchi Carlo"), QStringLiteral("m"), QString());
        QCOMPARE(text(&card, "lblPosizione"), QStringLiteral("2"));
        // The log was cleared in init(), so the two saves account for exactly two equal messages.
        QCOMPARE(messages(Kind::Information),
                 QStringList(2, QStringLiteral("La scheda corrente è stata inserita in archivio.")));
        QCOMPARE(serverValue("SELECT count(*) FROM clienti"), QByteArray("2"));

        // Loading record 1 and saving without cmdNuovo must write over it: the message is a
        // different one and the count stays at 2.
        click(&card, "cmdPrimo");
        QCOMPARE(text(&card, "txtNome"), QStringLiteral("Rossi Anna"));
        type(&card, "txtNote", QStringLiteral("Prima visita"));
        Messages::clearLog();
        click(&card, "cmdSalva");
        QCOMPARE(
            messages(Kind::Information),
            QStringList{QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.")});
        QCOMPARE(serverValue("SELECT count(*) FROM clienti"), QByteArray("2"));
        QCOMPARE(stored(ClientRecord::fileName(), ClientRecord::layout(), 1).text(ClientRecord::Note),
                 QStringLiteral("Prima visita"));
        // Goes from 1 to 2 and back, which also leaves the first client on the card for the
        // services that follow.
        click(&card, "cmdAvanti");
        QCOMPARE(text(&card, "txtNome"), QStringLiteral("Bianchi Carlo"));
        click(&card, "cmdIndietro");
        QCOMPARE(text(&card, "lblPosizione"), QStringLiteral("1"));

        // A service for the first client, then the list and its total read back.
        Messages::clearLog();
        QString seen = withModal([&] { click(&card, "btnServizi"); },
                                 [&](QDialog *services) {
                                     click(services, "btnAggiungi");
                                     // These two pictures fill in the date and time from the fixed
                                     // clock, so nothing is typed for them.
                                     click(services, "impData");
                                     click(services, "impOra");
                                     type(services, "txtServizi", QStringLiteral("Orlo pantaloni"));
                                     type(services, "txtSarto", QStringLiteral("Giuseppe"));
                                     type(services, "txtImporto",
                                          QStringLiteral("25")); // entering the field empties its "0,00"
                                     click(services, "btnSalva");
                                     // The position counts within the services of this client, not
                                     // across the clients.
                                     QCOMPARE(text(services, "lblPosizione"), QStringLiteral("1"));
                                 });
        QCOMPARE(seen, QStringLiteral("TfrmAllegaExcel"));
        QCOMPARE(messages(Kind::Information),
                 QStringList{QStringLiteral("La scheda corrente è stata inserita in archivio.")});
        // fileName(1) names the services archive of the client at position 1. The 25 that was
        // typed must be stored as 25,00.
        const Record service = stored(ServiceRecord::fileName(1), ServiceRecord::layout(), 1);
        QCOMPARE(service.text(ServiceRecord::Data), QStringLiteral("07/03/2024"));
        QCOMPARE(service.text(ServiceRecord::Importo), QStringLiteral("25,00"));
        QCOMPARE(serverValue("SELECT count(*) FROM servizi_cliente WHERE client = 1"), QByteArray("1"));
        // Opened a second time so that the list and the total have to come from the saved record
        // and not from what was just typed.
        seen = withModal([&] { click(&card, "btnServizi"); },
                         [&](QDialog *services) {
                             QCOMPARE(services->findChild<LinesList *>(QStringLiteral("lstRecords"))->count(), 1);
                             QCOMPARE(text(services, "lblTotale"), QStringLiteral("€ 25,00"));
                         });
        QCOMPARE(seen, QStringLiteral("TfrmAllegaExcel"));

        // Pending issues: the one client with an issue, loaded by a double-click.
        click(&card, "cmdUltimo");
        // The card stands on the last client, position 2, so a return to position 1 shows that the
        // double-click loaded the record.
        seen = withModal([&] { click(&card, "cmdQuestioni"); },
                         [&](QDialog *issues) {
                             auto *list = issues->findChild<LinesList *>(QStringLiteral("lstRecords"));
                             QCOMPARE(list->count(), 1);
                             QVERIFY(list->lines().first().startsWith(QStringLiteral("Rossi Anna")));
                             doubleClickLine(list, 0);
                         });
        QCOMPARE(seen, QStringLiteral("TfrmQuestioni"));
        QCOMPARE(text(&card, "lblPosizione"), QStringLiteral("1"));
        QCOMPARE(text(&card, "txtNote"), QStringLiteral("Prima visita"));

        // The search, filtered by name.
        seen = withModal([&] { click(&card, "cmdTrova"); },
                         [&](QDialog *search) {
                             // Written in lower case on purpose: the filter must find "Bianchi
                             // Carlo" without regard to case.
                             type(search, "txtNome", QStringLiteral("bianchi"));
                             click(search, "btnCerca");
                             auto *list = search->findChild<LinesList *>(QStringLiteral("lstRecords"));
                             // The list may fill after the click has returned, so the comparison
                             // is repeated until it holds or the wait runs out.
                             QTRY_COMPARE(list->count(), 1);
                             doubleClickLine(list, 0);
                         });
        QCOMPARE(seen, QStringLiteral("TfrmTrovaClienti"));
        QCOMPARE(text(&card, "lblPosizione"), QStringLiteral("2"));
        QCOMPARE(text(&card, "txtNome"), QStringLiteral("Bianchi Carlo"));

        // The export grid and its file, which stays a file of the shop folder.
        Messages::clearLog();
        seen = withModal([&] { click(&card, "cmdExcel"); },
                         [&](QDialog *exporting) {
                             auto *grid = exporting->findChild<ExportGridView *>();
                             // Both clients are listed, and row 0 is the first record; column 1
                             // holds the name.
                             QCOMPARE(grid->rowCountShown(), 2);
                             QCOMPARE(grid->cellText(0, 1), QStringLiteral("Rossi Anna"));
                             // The answers have to be waiting before the click that starts the
                             // export. They are queued as Yes and then No.
                             Messages::queueAnswer(Messages::Answer::Yes);
                             Messages::queueAnswer(Messages::Answer::No);
                             click(exporting, "cmdEsporta");
                         });
        QCOMPARE(seen, QStringLiteral("TfrmExpClienti"));
        // The name is searched for in the raw bytes of the file, so the export must keep it as
        // readable text.
        QVERIFY(folder->readFile(QStringLiteral("Clienti.xls")).contains("Bianchi Carlo"));
        QCOMPARE(messages(Kind::Error), QStringList());
        QCOMPARE(shopFiles(), (QStringList{QStringLiteral("Archivi.ini"), QStringLiteral("Clienti.xls")}));
    }

    // The appointment card with a client imported from the server, its summaries and
    // search, its export, the agenda and the agenda's exports.
    void appointmentsRoad()
    {
        {
            // Puts the client in through the store, without the client card. The inner block
            // closes and releases the store before the appointment card opens.
            auto clients = openStore(ClientRecord::fileName(), ClientRecord::Size);
            Record client(ClientRecord::layout());
            client.setText(ClientRecord::Nome, QStringLiteral("Verdi Luisa"));
            client.setText(ClientRecord::Cel, QStringLiteral("3389876543"));
            clients->append(client.bytes());
            clients->close();
        }
        TfrmArchivio_Scadenze card;
        card.show();
        QApplication::setActiveWindow(&card);
        QVERIFY(QTest::qWaitForWindowActive(&card));

        QString seen = withModal([&] { click(&card, "impData"); },
                                 [&](QDialog *picker) {
                                     QCOMPARE(picker->findChild<QCalendarWidget *>()->selectedDate(),
                                              QDate(2024, 3, 7));
                                     click(picker, "btnImporta");
                                 });
        QCOMPARE(seen, QStringLiteral("TfrmCalendario"));
        seen = withModal([&] { click(&card, "impContatto"); },
                         [&](QDialog *search) {
                             type(search, "txtNome", QStringLiteral("verdi"));
                             click(search, "btnCerca");
                             auto *list = search->findChild<LinesList *>(QStringLiteral("lstRecords"));
                             QTRY_COMPARE(list->count(), 1);
                             doubleClickLine(list, 0);
                         });
        QCOMPARE(seen, QStringLiteral("TfrmTrovaClienti"));
        // The double-click must carry both values of the chosen client into the appointment, the
        // name and the phone number.
        QCOMPARE(text(&card, "txtContatto"), QStringLiteral("Verdi Luisa"));
        QCOMPARE(text(&card, "txtCel"), QStringLiteral("3389876543"));
        type(&card, "txtCausale", QStringLiteral("Prova abito"));
        click(&card, "cmdSalva");
        QCOMPARE(messages(Kind::Information),
                 QStringList{QStringLiteral("La scheda corrente è stata inserita in archivio.")});
        QCOMPARE(text(&card, "lblPosizione"), QStringLiteral("1"));
        QCOMPARE(stored(AppointmentRecord::fileName(), AppointmentRecord::layout(), 1).text(AppointmentRecord::Causale),
                 QStringLiteral("Prova abito"));

        // The to-do summary and the search find it and load it again.
        click(&card, "cmdNuovo");
        // The card was emptied just before, so position 1 can only come back through the line
        // chosen in the summary.
        seen = withModal([&] { click(&card, "cmdDaAssolvere"); },
                         [&](QDialog *summary) {
                             auto *list = summary->findChild<LinesList *>(QStringLiteral("lstRecords"));
                             QCOMPARE(list->count(), 1);
                             doubleClickLine(list, 0);
                         });
        QCOMPARE(seen, QStringLiteral("TfrmConfermati"));
        QCOMPARE(text(&card, "lblPosizione"), QStringLiteral("1"));
        click(&card, "cmdNuovo");
        seen = withModal([&] { click(&card, "cmdTrova"); },
                         [&](QDialog *search) {
                             // "luisa" is the second word of the stored name, so the search has to
                             // match inside the text and ignore case.
                             type(search, "txtContatto", QStringLiteral("luisa"));
                             click(search, "btnCerca");
                             auto *list = search->findChild<LinesList *>(QStringLiteral("lstRecords"));
                             QTRY_COMPARE(list->count(), 1);
                             doubleClickLine(list, 0);
                         });
        QCOMPARE(seen, QStringLiteral("TfrmTrovaScadenze"));
        QCOMPARE(text(&card, "txtCausale"), QStringLiteral("Prova abito"));
        // The grid is looked at but the export is not started, which is why the folder must hold
        // nothing but Archivi.ini at the end.
        seen = withModal(
            [&] { click(&card, "cmdEsporta"); },
            [&](QDialog *exporting) { QCOMPARE(exporting->findChild<ExportGridView *>()->rowCountShown(), 1); });
        QCOMPARE(seen, QStringLiteral("TfrmExpScadenzario"));
        card.hide();

        // The agenda announces it today, and the day's export lists it.
        TfrmAgenda agenda;
        agenda.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&agenda));
        auto *imminent = agenda.findChild<LinesList *>(QStringLiteral("lstRecords"));
        // The appointment was dated with the fixed clock's own day, 7 March 2024, so it is
        // imminent here and belongs to the exports of both the day and the month.
        QCOMPARE(imminent->count(), 1);
        QVERIFY(imminent->lines().first().contains(QStringLiteral("Verdi Luisa")));
        for (const char *button : {"btnGiorno", "btnMese"}) {
            QStringList rows;
            // Must exist before the click, because it acts on the window which that click opens.
            // It is made anew for each button. The rows are copied before the window closes, and a
            // window that is not an export screen is closed too, leaving rows empty so that the
            // size check fails.
            const AnswerNextModal answer([&rows](QWidget *modal) {
                if (auto *screen = qobject_cast<AgendaExportScreen *>(modal))
                    for (const QStringList &row : screen->grid()->rows())
                        rows << row.join(u'|');
                modal->close();
            });
            click(&agenda, button);
            QCOMPARE(rows.size(), 1);
            QVERIFY2(rows.first().contains(QStringLiteral("Verdi Luisa")), button);
        }
        agenda.hide();
        // The three lists are joined so that one comparison covers them; the information messages
        // from saving are expected and left out.
        QCOMPARE(messages(Kind::Error) + messages(Kind::Warning) + messages(Kind::Plain), QStringList());
        QCOMPARE(shopFiles(), QStringList{QStringLiteral("Archivi.ini")});
    }

    void informationShowsTheServer()
    {
        // The label must name the server and the database in use, so both expected parts are taken
        // from the test connection and not written out.
        TfrmInfo info;
        QCOMPARE(info.findChild<QLabel *>(QStringLiteral("lblArchivi"))->text(),
                 QStringLiteral("Archivi: PostgreSQL, server %1, database %2").arg(pgHost(), db->name()));
    }

    // The server out of reach: each screen's access message, or its silent stop, and no
    // file made in its place.
    void serverOutOfReach()
    {
        // Done before the card is built, so the card never has a working connection to fall back
        // on.
        breakTheServer();
        TfrmClienti card;
        card.show();
        QApplication::setActiveWindow(&card);
        QVERIFY(QTest::qWaitForWindowActive(&card));
        click(&card, "cmdPrimo");
        type(&card, "txtNome", QStringLiteral("Neri Ugo"));
        type(&card, "txtSesso", QStringLiteral("m"));
        type(&card, "txtCel", QStringLiteral("3331234567"));
        click(&card, "cmdSalva");
        // Browsing and saving together must give the message twice, and the blank position below
        // shows that no record was taken as saved.
        QCOMPARE(messages(Kind::Error), QStringList(2, accessMessage()));
        QCOMPARE(text(&card, "lblPosizione"), QString());
        Messages::clearLog();
        QString seen = withModal([&] { click(&card, "cmdTrova"); },
                                 [&](QDialog *search) {
                                     click(search, "btnCerca");
                                     // The search gives the same text as a plain message, not as
                                     // an error, so it is looked for under another kind.
                                     QCOMPARE(messages(Kind::Plain), QStringList{accessMessage()});
                                 });
        QCOMPARE(seen, QStringLiteral("TfrmTrovaClienti"));
        card.hide();

        Messages::clearLog();
        TfrmAgenda agenda;
        agenda.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&agenda));
        QCOMPARE(agenda.findChild<LinesList *>(QStringLiteral("lstRecords"))->count(), 0);
        QVERIFY(Messages::log().isEmpty()); // the list stops silently
        agenda.hide();

        // Back in reach, the card works again without a restart.
        folder->writeFile(QStringLiteral("Archivi.ini"), db->settings());
        // This is the same card object as before, so the new settings must be picked up without
        // building it again. Position 1 also proves that the failed save left no record behind.
        card.show();
        type(&card, "txtNome", QStringLiteral("Neri Ugo"));
        type(&card, "txtSesso", QStringLiteral("m"));
        type(&card, "txtCel", QStringLiteral("3331234567"));
        click(&card, "cmdSalva");
        QCOMPARE(text(&card, "lblPosizione"), QStringLiteral("1"));
        QCOMPARE(shopFiles(), QStringList{QStringLiteral("Archivi.ini")});
    }

private:
    // Takes the host out of the test server's connection string with libpq's own parser, so
    // quoting and spacing are handled as in a real connection: "host=/run/pg dbname=x" gives
    // "/run/pg". A string without a host gives an empty result.
    static QString pgHost()
    {
        QString host;
        PQconninfoOption *options = PQconninfoParse(pgTestServer().toUtf8().constData(), nullptr);
        // The array ends with an entry whose keyword is null, and the pointer itself is null when
        // the string cannot be parsed. An option not given in the string has a null val.
        for (PQconninfoOption *o = options; o && o->keyword; ++o)
            if (qstrcmp(o->keyword, "host") == 0 && o->val)
                host = QString::fromUtf8(o->val);
        // Accepts null, so a failed parse needs no branch of its own.
        PQconninfoFree(options);
        return host;
    }
};

QTEST_MAIN(TestPgShop)
#include "tst_pgshop.moc"
