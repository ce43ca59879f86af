/*
 * Drives the client search screen with real mouse and key events over an archive file and checks
 * which lines it lists, which record it hands on and what is left after it closes. Before each
 * test a fresh folder gets the same six clients; a test then opens the screen, fills filters,
 * searches and double-clicks a line, and the callback stores what arrives in a shared list.
 * Positions count from 1 in file order while list rows count from 0 in sorted order, so one client
 * has two different numbers. The last two tests reach the screen through the client card and
 * through the navigation opener instead.
 */
#include "ClientArchiveFixture.h"
#include "TestSupport.h"

#include "clients/Clienti.h"
#include "clients/TrovaClienti.h"
#include "common/FindNext.h"
#include "platform/Messages.h"
#include "platform/Navigation.h"
#include "platform/Printing.h"
#include "widgets/LinesList.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace ClientRecord;
using ClientFixture::client;

namespace {
// Names in file order; the list shows them sorted with ASCII case folded.
QList<Record> shopClients()
{
    // Sorted, these become bianchi (position 2), Gialli (5), Gialli (6), Rossi Anna (1), Rossi
    // Mario (3) and Verdi (4). Tests compare positions and rows as plain numbers, so adding or
    // moving a client here changes what they must expect.
    return {
        client({{Nome, u"Rossi Anna"_qs},
                {Abiti, u"Giacca di LINO"_qs},
                {Taglia, u"44"_qs},
                {Sarto, u"Luigi"_qs},
                {Note, u"cliente storica"_qs}}),
        client({{Nome, u"bianchi Carlo"_qs}, {Abiti, u"cotone"_qs}}),
        client({{Nome, u"Rossi Mario"_qs}, {Abiti, u"cotone"_qs}, {Stato, u"saldato"_qs}}),
        client({{Nome, u"Verdi Lino"_qs}, {Abiti, u"lino"_qs}, {Note, u"Àlvarez"_qs}}),
        client({{Nome, u"Gialli Paolo"_qs}, {Email, u"primo@example.it"_qs}}),
        client({{Nome, u"Gialli Paolo"_qs},
                {Email, u"secondo@example.it"_qs},
                {Tel, u"011 555"_qs},
                {Modalita, u"bonifico"_qs},
                {File01, u"misure.pdf"_qs}}),
    };
}

// The e-mail is kept because the two clients called Gialli Paolo can't be told apart by name.
struct Delivery {
    QString nome, email;
    qint64 position;
};
} // namespace

class TestTrovaClienti : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<QWidget> caller;
    // Not owned here: the screen is a child of caller and goes with it. A second open() in one
    // test only points this at the new screen.
    TfrmTrovaClienti *screen = nullptr;
    // Grows by one entry per callback, across all screens opened in a test; init() empties it.
    QList<Delivery> delivered;

    void open(Navigation::ClientSearchFor purpose = Navigation::ClientSearchFor::ClientCard)
    {
        screen = new TfrmTrovaClienti(caller.get(), purpose, [this](const Record &c, qint64 position) {
            // The texts are copied out, so a test needs nothing of the record once the callback
            // has returned.
            delivered.append({c.text(Nome), c.text(Email), position});
        });
        show();
    }
    // A QVERIFY that fails in here leaves only this helper: the test is marked as failed, but its
    // remaining lines still run.
    void show()
    {
        screen->show();
        // The focus checks need the window the active one, which a window manager
        // under load may grant a moment after the exposure.
        QVERIFY(QTest::qWaitForWindowActive(screen, 10000));
    }
    // Searches all levels below the screen and gives null when no child has both that object name
    // and that type. Callers use the result at once, so the names must match the screen's exactly.
    template<typename T = QWidget> T *control(const char *name) const
    {
        return screen->findChild<T *>(QLatin1String(name));
    }
    QLineEdit *field(const char *name) const { return control<QLineEdit>(name); }
    void click(const char *name) { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }
    QStringList names() const
    {
        QStringList result;
        // The first 28 characters of a line hold the name, padded with blanks; the other columns
        // follow. The order is that of the list, so comparing the result checks the sorting too.
        for (const QString &line : screen->list()->lines())
            result << line.left(28).trimmed();
        return result;
    }
    // Both panels are tested, so a screen that shows the two at once, or neither, does not count
    // as being on the results.
    bool onResults() const { return control("panContainer")->isVisible() && !control("panAvvio")->isVisible(); }

private slots:
    // Must come before the first screen opens: the tests read messages from Messages::log() and
    // print jobs from Printing::jobs().
    void initTestCase()
    {
        Messages::setTestMode(true);
        Printing::setTestMode(true);
    }
    void init()
    {
        // The folder comes first because the archive written at the end of this method goes into
        // it.
        folder = std::make_unique<TempProgramFolder>();
        caller = std::make_unique<QWidget>();
        Messages::clearLog();
        delivered.clear();
        ClientFixture::writeArchive(shopClients());
    }
    // Screens are destroyed before the folder, so none outlives the archive it works on.
    void cleanup()
    {
        caller.reset(); // the screen with it
        screen = nullptr;
        folder.reset();
    }

    void startsOnTheFilters()
    {
        open(Navigation::ClientSearchFor::AppointmentCard);
        QCOMPARE(control<QLabel>("lblMemory")->text(), u"scadenze"_qs);
        QVERIFY(control("panAvvio")->isVisible());
        QVERIFY(!control("panContainer")->isVisible());
        QVERIFY(!control("lblAttendere")->isVisible());
        QVERIFY(field("txtNome")->hasFocus());
        // Enter moves through the ten filters and from the last back to the first.
        const char *order[] = {"txtNome",  "txtTaglia", "txtPartitaIva", "txtCodFisc", "txtCel", "txtSarto",
                               "txtAbiti", "txtStato",  "txtQuestioni",  "txtNote",    "txtNome"};
        // Starts at 1 because the first field already has the focus. The array has eleven entries
        // for ten fields: the repeated txtNome at the end checks the step from the last back to
        // the first.
        for (int i = 1; i < int(std::size(order)); ++i) {
            // The key goes to whatever has the focus, not to a named field, so a wrong step shows
            // up at that very step.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(order[i]));
        }
        QVERIFY(control("panAvvio")->isVisible()); // Enter never searches
    }

    // Each row gives the filters as pairs of field and text, the number of filters in use as the
    // screen shows it, and the names expected in list order.
    void search_data()
    {
        QTest::addColumn<QStringList>("filters"); // field name, text, ...
        QTest::addColumn<QString>("inUse");
        QTest::addColumn<QStringList>("found");

        // "bianchi" stands first although lower case sorts after capitals in plain byte order, and
        // both clients called Gialli Paolo keep a line of their own.
        const QStringList everyone{u"bianchi Carlo"_qs, u"Gialli Paolo"_qs, u"Gialli Paolo"_qs,
                                   u"Rossi Anna"_qs,    u"Rossi Mario"_qs,  u"Verdi Lino"_qs};
        QTest::newRow("no filter lists everyone, sorted") << QStringList() << "0" << everyone;
        QTest::newRow("filters of blanks take no part")
            << QStringList{"txtNome", "   ", "txtNote", " "} << "0" << everyone;
        // Both filters must hold for the same client: Rossi Mario wears cotone and Verdi Lino has
        // another surname, which leaves only Rossi Anna with "Giacca di LINO".
        QTest::newRow("surname in lower case and fabric in capitals")
            << QStringList{"txtNome", "rossi", "txtAbiti", "LINO"} << "2" << QStringList{"Rossi Anna"};
        QTest::newRow("trailing space") << QStringList{"txtNome", "Rossi "} << "1"
                                        << QStringList{"Rossi Anna", "Rossi Mario"};
        // Case is folded for ASCII letters only, so "à" does not match the "À" in Verdi Lino's
        // note. The filter still counts as in use.
        QTest::newRow("accented capital is exact") << QStringList{"txtNote", "àlvarez"} << "1" << QStringList();
        // "SALD" matches part of "saldato" in any case. The empty size filter is not counted,
        // hence 1 and not 2.
        QTest::newRow("other fields") << QStringList{"txtStato", "SALD", "txtTaglia", ""} << "1"
                                      << QStringList{"Rossi Mario"};
        QTest::newRow("nothing found") << QStringList{"txtNome", "Neri"} << "1" << QStringList();
    }

    void search()
    {
        QFETCH(QStringList, filters);
        QFETCH(QString, inUse);
        QFETCH(QStringList, found);
        open();
        // Takes two entries per turn, so a row's filter list must have an even length.
        for (int i = 0; i < filters.size(); i += 2)
            clickAndType(field(filters[i].toLatin1().constData()), filters[i + 1]);
        click("btnCerca");
        QVERIFY(onResults());
        QCOMPARE(control<QLabel>("lblConta")->text(), inUse);
        QCOMPARE(names(), found);
        QCOMPARE(control<QLabel>("lblTrovate")->text(),
                 u"Il presente riepilogo contiene %1 schede."_qs.arg(found.size()));
        QVERIFY(field("txtTrova")->hasFocus());
        // Rows that find nobody come through here as well: an empty result is not reported with a
        // message.
        QVERIFY(Messages::log().isEmpty());
    }

    // The notice is painted before the walk starts, while the filters are still shown.
    void waitNoticeIsPaintedBeforeTheWalk()
    {
        open();
        auto *notice = control<QLabel>("lblAttendere");
        bool paintedBeforeResults = false;
        // Watches the label's events without altering them: returning false lets each paint go on
        // to the label. The function is set afterwards because it needs local variables of the
        // test.
        struct PaintSpy : QObject {
            std::function<void()> onPaint;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    onPaint();
                return false;
            }
        } spy;
        // The |= keeps a hit once it is made; a later paint, with the list already filled, can't
        // turn it back to false.
        spy.onPaint = [&] { paintedBeforeResults |= !onResults() && screen->list()->count() == 0; };
        notice->installEventFilter(&spy);
        // Press and release are sent separately so that the notice can be checked between them: it
        // must be up after the press alone, before the click is complete.
        QTest::mousePress(control<QPushButton>("btnCerca"), Qt::LeftButton);
        QVERIFY(notice->isVisible());
        QTest::mouseRelease(control<QPushButton>("btnCerca"), Qt::LeftButton);
        notice->removeEventFilter(&spy);
        QVERIFY(paintedBeforeResults);
        QVERIFY(onResults());
    }

    void archiveFailureStaysOnTheFilters()
    {
        // A folder under the archive's name makes opening it as a file fail whatever rights the
        // test's user has, which removing write or read permission would not do for an
        // administrator.
        QVERIFY(QFile::remove(folder->filePath(fileName())));
        QVERIFY(QDir(folder->path()).mkdir(fileName()));
        open();
        click("btnCerca");
        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(Messages::log().first().kind, Messages::Kind::Plain);
        QCOMPARE(Messages::log().first().text, accessErrorMessage());
        QVERIFY(control("panAvvio")->isVisible());
        QVERIFY(!control("panContainer")->isVisible());
        QVERIFY(!control("lblAttendere")->isVisible());
    }

    // Unlike an archive that can't be opened, a missing one is no error: the search goes on to an
    // empty result and leaves a file of zero bytes.
    void missingArchiveIsCreatedEmpty()
    {
        QVERIFY(QFile::remove(folder->filePath(fileName())));
        open();
        click("btnCerca");
        QVERIFY(onResults());
        QCOMPARE(screen->list()->count(), 0);
        QCOMPARE(folder->fileSize(fileName()), 0);
        click("btnTrova");
        // Exactly one message also shows that the search before it logged none.
        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(Messages::log().first().text, findOnEmptyListMessage);
    }

    void findAndPrint()
    {
        open();
        click("btnCerca");
        clickAndType(field("txtTrova"), u"MARIO"_qs);
        QTest::keyClick(field("txtTrova"), Qt::Key_Return); // to "Trova", which Enter presses
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // "Rossi Mario" has 11 characters; the rest of the line belongs to the other columns.
        QCOMPARE(screen->list()->currentLine().left(11), u"Rossi Mario"_qs);

        // The job list may still hold work from before, and the output path must be set before the
        // click that prints.
        Printing::clearJobs();
        Printing::setTestOutput(folder->filePath(u"lista.pdf"_qs));
        click("btnStampa");
        QCOMPARE(Printing::jobs().size(), 1);
        QVERIFY(Printing::jobs().first().written);
        QCOMPARE(Printing::jobs().first().request, Printing::Request::Print);
    }

    void doubleClickDeliversByMode_data()
    {
        QTest::addColumn<int>("purpose"); // a Navigation::ClientSearchFor; -1: the instance built at start-up
        QTest::addColumn<QString>("memory");
        QTest::addColumn<bool>("delivers");
        QTest::newRow("client card") << int(Navigation::ClientSearchFor::ClientCard) << "clienti" << true;
        QTest::newRow("appointment card") << int(Navigation::ClientSearchFor::AppointmentCard) << "scadenze" << true;
        QTest::newRow("for nobody") << -1 << "" << false;
    }

    void doubleClickDeliversByMode()
    {
        QFETCH(int, purpose);
        QFETCH(QString, memory);
        QFETCH(bool, delivers);
        if (purpose < 0) {
            // Built without purpose or callback, so the double-click below has nobody to deliver
            // to and must still close the screen.
            screen = new TfrmTrovaClienti(caller.get());
            show();
        } else {
            open(Navigation::ClientSearchFor(purpose));
        }
        QCOMPARE(control<QLabel>("lblMemory")->text(), memory);
        click("btnCerca");
        // Two clients give the same line: either line delivers the later one.
        ClientFixture::doubleClickRow(screen->list(), 1);
        QVERIFY(!screen->isVisible());
        QCOMPARE(screen->list()->count(), 0); // closing empties the list
        QCOMPARE(delivered.size(), delivers ? 1 : 0);
        if (delivers) {
            // Row 1 is the first of the two equal lines, which sorting alone would tie to position
            // 5; the last match in the file wins, so 6 arrives.
            QCOMPARE(delivered[0].position, 6);
            QCOMPARE(delivered[0].email, u"secondo@example.it"_qs);
        }
        QVERIFY(Messages::log().isEmpty());
    }

    // The double-click finds the client of its line in the archive as it is then: a
    // twin saved by another workstation after the search is the last with the line, so
    // it is the one loaded, and a client changed since then is found again by its line.
    void chosenLineFollowsTheArchiveAsItIsNow()
    {
        open();
        click("btnCerca");
        // This adds to the six clients already in the file, so the new twin gets position 7 while
        // the open list still shows the earlier search.
        ClientFixture::writeArchive({client({{Nome, u"Gialli Paolo"_qs}, {Email, u"terzo@example.it"_qs}})});
        ClientFixture::doubleClickRow(screen->list(), 1); // "bianchi Carlo" comes first
        QCOMPARE(delivered.size(), 1);
        QCOMPARE(delivered[0].position, 7);
        QCOMPARE(delivered[0].email, u"terzo@example.it"_qs);

        open();
        clickAndType(field("txtNome"), u"verdi"_qs);
        click("btnCerca");
        QByteArray archive = folder->readFile(fileName());
        // Records lie end to end, Size bytes each, so 3 * Size is the start of the fourth one,
        // Verdi Lino. Replacing exactly Size bytes leaves the other clients in place.
        archive.replace(3 * Size, Size, client({{Nome, u"Neri"_qs}}).bytes());
        folder->writeFile(fileName(), archive);
        ClientFixture::doubleClickRow(screen->list(), 0);
        QVERIFY(!screen->isVisible());
        QCOMPARE(delivered.size(), 1); // its line is nowhere now: nothing loaded
    }

    void doubleClickFailureClosesSilently()
    {
        open();
        click("btnCerca");
        // Done after the search so that the list is already filled; the failure then hits only the
        // lookup that follows the double-click.
        QVERIFY(QFile::remove(folder->filePath(fileName())));
        QVERIFY(QDir(folder->path()).mkdir(fileName()));
        ClientFixture::doubleClickRow(screen->list(), 0);
        QVERIFY(!screen->isVisible());
        QVERIFY(delivered.isEmpty());
        QVERIFY(Messages::log().isEmpty());
    }

    // A double-click on the list's empty area acts on the selected line: with none it
    // closes the screen and hands over nothing, also on an empty list; with one it
    // hands over that client and closes.
    void doubleClickOnEmptyArea()
    {
        open();
        clickAndType(field("txtNome"), u"rossi"_qs);
        click("btnCerca");
        QCOMPARE(screen->list()->count(), 2);
        // -1 means no current row: a search must not select a line by itself, or the double-click
        // below would deliver it.
        QCOMPARE(screen->list()->currentRow(), -1);
        doubleClickEmptyArea(screen->list());
        QVERIFY(!screen->isVisible());
        QVERIFY(delivered.isEmpty());

        open();
        clickAndType(field("txtNome"), u"rossi"_qs);
        click("btnCerca");
        // A single click at the centre of row 1 selects it. The point is in viewport coordinates,
        // as visualRect() gives them, so the event goes to the viewport and not to the list.
        QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {},
                          screen->list()->visualRect(screen->list()->model()->index(1, 0)).center());
        QCOMPARE(screen->list()->currentRow(), 1);
        doubleClickEmptyArea(screen->list());
        QVERIFY(!screen->isVisible());
        QCOMPARE(delivered.size(), 1);
        QCOMPARE(delivered[0].nome, u"Rossi Mario"_qs);
        // Row 1 of the two filtered lines is the third record in the file.
        QCOMPARE(delivered[0].position, 3);

        // Drops the delivery of the round before, so the last check can demand an empty list.
        delivered.clear();
        open();
        clickAndType(field("txtNome"), u"Neri"_qs);
        click("btnCerca");
        QCOMPARE(screen->list()->count(), 0);
        doubleClickEmptyArea(screen->list());
        QVERIFY(!screen->isVisible());
        QVERIFY(delivered.isEmpty());
        QVERIFY(Messages::log().isEmpty());
    }

    void closingEmptiesTheListAndHidesTheNotice()
    {
        open();
        QTest::mousePress(control<QPushButton>("btnCerca"), Qt::LeftButton);
        QTest::mouseRelease(control<QPushButton>("btnCerca"), Qt::LeftButton);
        // The list must hold something first, or finding it empty after closing would prove
        // nothing.
        QVERIFY(screen->list()->count() > 0);
        click("btnChiudi");
        QVERIFY(!screen->isVisible());
        QCOMPARE(screen->list()->count(), 0);
        // On a closed screen isVisible() is false for every child. isVisibleTo() asks instead
        // whether the notice would appear if the panel were shown, which is what the next opening
        // depends on.
        QVERIFY(!control("lblAttendere")->isVisibleTo(control("panAvvio")));
        QVERIFY(delivered.isEmpty());
    }

    // From the client card: the whole client, its attachments and its position.
    void clientCardLoadsTheChosenClient()
    {
        TfrmClienti card;
        card.show();
        bool searched = false;
        {
            // Set up before the click, because the click returns only when the modal search has
            // closed; the work on it has to happen inside this handler.
            const AnswerNextModal answer([&](QWidget *modal) {
                auto *search = qobject_cast<TfrmTrovaClienti *>(modal);
                QVERIFY(search);
                searched = true;
                clickAndType(search->findChild<QLineEdit *>(u"txtNome"_qs), u"gialli"_qs);
                QTest::mouseClick(search->findChild<QPushButton *>(u"btnCerca"_qs), Qt::LeftButton);
                ClientFixture::doubleClickRow(search->list(), 0);
            });
            QTest::mouseClick(card.findChild<QWidget *>(u"cmdTrova"_qs), Qt::LeftButton);
        }
        // Shows that the handler ran to its checks; without a search screen they would all have
        // been skipped.
        QVERIFY(searched);
        // The search screen must be gone after use, not merely hidden as a child of the card.
        QVERIFY(card.findChildren<QDialog *>().isEmpty());
        QCOMPARE(card.findChild<QLabel *>(u"lblPosizione"_qs)->text(), u"6"_qs);
        QCOMPARE(card.field(Email)->text(), u"secondo@example.it"_qs);
        // Only the sixth record has a payment method and an attachment, so these two fields can't
        // come from its twin.
        QCOMPARE(card.field(Modalita)->text(), u"bonifico"_qs);
        QCOMPARE(card.hiddenLabel(File01)->text(), u"misure.pdf"_qs);
    }

    // What another subsystem's card gets through the navigation seam.
    void openerForOtherCards()
    {
        // The opener is shared by the whole program, so it is cleared before this test and again
        // after it.
        Navigation::reset();
        Navigation::setClientSearchOpener(&TfrmTrovaClienti::open);
        QString seenMode;
        {
            const AnswerNextModal answer([&](QWidget *modal) {
                auto *search = qobject_cast<TfrmTrovaClienti *>(modal);
                QVERIFY(search);
                // Read while the search is open, since the screen no longer exists when the opener
                // returns.
                seenMode = search->findChild<QLabel *>(u"lblMemory"_qs)->text();
                // "anna" stands in the middle of "Rossi Anna", so the filter matches anywhere in
                // the name; one line is left, at row 0.
                clickAndType(search->findChild<QLineEdit *>(u"txtNome"_qs), u"anna"_qs);
                QTest::mouseClick(search->findChild<QPushButton *>(u"btnCerca"_qs), Qt::LeftButton);
                ClientFixture::doubleClickRow(search->list(), 0);
            });
            Navigation::openClientSearch(caller.get(), Navigation::ClientSearchFor::AppointmentCard,
                                         [this](const Record &c, qint64 position) {
                                             delivered.append({c.text(Nome), c.text(Email), position});
                                         });
        }
        Navigation::reset();
        QCOMPARE(seenMode, u"scadenze"_qs);
        QCOMPARE(delivered.size(), 1);
        QCOMPARE(delivered[0].nome, u"Rossi Anna"_qs);
        QCOMPARE(delivered[0].position, 1);
        QVERIFY(caller->findChildren<QDialog *>().isEmpty());
    }
};

// Creates the QApplication that widgets need. The include below it brings in the meta-object code
// for the class, which is declared in this source file and not in a header.
QTEST_MAIN(TestTrovaClienti)
#include "tst_trovaclienti.moc"
