/*
 * Exercises LiveSearch by itself and then through the client and appointment screens that search
 * while one types. A restart begins a pause; when it is over the factory is asked for a walk,
 * which runs in another thread and reports back by signal, so the tests wait with QTRY macros and
 * the event loop. A newer request cancels the walk under way, and waits after a result make sure
 * that nothing late replaces it. Every test gets a new program folder from init, and the archives
 * must be written there before a screen searches them.
 */
#include "ScreenTestSupport.h"
#include "TestSupport.h"

#include "appointments/AppointmentCard.h"
#include "appointments/TrovaScadenze.h"
#include "archive/AppointmentRecord.h"
#include "archive/ArchiveFile.h"
#include "archive/ClientRecord.h"
#include "clients/TrovaClienti.h"
#include "platform/Messages.h"
#include "widgets/LinesList.h"
#include "widgets/LiveSearch.h"

#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSvgWidget>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {
// Appends in the order given, which fixes each client's position for the tests. The file is closed
// before returning, so the screens find it complete.
void writeClients(const QStringList &names)
{
    ArchiveFile file(ClientRecord::fileName(), ClientRecord::Size);
    for (const QString &name : names) {
        Record r(ClientRecord::layout());
        r.setText(ClientRecord::Nome, name);
        r.setText(ClientRecord::Sesso, u"M");
        r.setText(ClientRecord::Cel, u"3331234567");
        file.append(r.bytes());
    }
    file.close();
}

// Takes the name from the first 28 characters of each line, so it depends on the layout of the
// list's lines.
QStringList namesOf(const LinesList *list)
{
    QStringList names;
    for (const QString &line : list->lines())
        names << line.left(28).trimmed();
    return names;
}

// A walk that holds on until the test lets it go or it is cancelled.
struct HeldWalks {
    std::atomic<int> started{0};
    std::atomic<int> sawCancel{0};
    std::atomic<bool> release{false};
};
} // namespace

class TestLiveSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> folder;

private slots:
    void initTestCase() { Messages::setTestMode(true); }
    void init()
    {
        folder = std::make_unique<TempProgramFolder>();
        Messages::clearLog();
    }
    void cleanup() { folder.reset(); }

    // ---- the mechanism, with walks the test holds -----------------------------

    void newerRequestCancelsTheOlderWalk()
    {
        HeldWalks held;
        QString typed = QStringLiteral("r");
        // Two steps: the outer lambda copies what is typed at the moment it is asked, the inner
        // one works on that copy in the other thread. Reading typed from the walk would clash with
        // the test changing it.
        LiveSearch live(nullptr, [&]() -> LiveSearch::Walk {
            const QString text = typed;
            return [&held, text](const std::atomic<bool> &cancelled) {
                ++held.started;
                while (!cancelled.load() && !held.release.load())
                    QThread::msleep(1);
                if (cancelled.load())
                    ++held.sawCancel;
                return LiveSearch::Result{PackedLines(QStringList{text}), false, {}};
            };
        });
        QSignalSpy found(&live, &LiveSearch::found);

        live.restart();
        QTRY_COMPARE(held.started.load(), 1); // the pause is over, the first walk runs
        typed = QStringLiteral("ro");
        live.restart();
        // release is still false here, so the first walk can have ended only by being cancelled.
        QTRY_COMPARE(held.sawCancel.load(), 1);
        QTRY_COMPARE(held.started.load(), 2);
        // Let go only once the second walk has started; earlier, the first could have finished
        // normally and delivered "r".
        held.release = true;
        QTRY_COMPARE(found.count(), 1);
        QCOMPARE(found.at(0).at(0).value<PackedLines>().toList(), QStringList{"ro"});
        // Runs the event loop a little longer, so that a signal still queued would be counted
        // below.
        QTest::qWait(50);
        QCOMPARE(found.count(), 1); // nothing late from the cancelled walk
    }

    void keystrokesWithinThePauseRunOneWalk()
    {
        std::atomic<int> walks{0};
        QString typed;
        LiveSearch live(nullptr, [&]() -> LiveSearch::Walk {
            const QString text = typed;
            return [&walks, text](const std::atomic<bool> &) {
                ++walks;
                return LiveSearch::Result{PackedLines(QStringList{text}), false, {}};
            };
        });
        QSignalSpy found(&live, &LiveSearch::found);
        // No events are handled between these restarts, so the pause cannot run out in between:
        // three requests, one walk, and that with the last text, "ros".
        for (const QString &t : {u"r"_qs, u"ro"_qs, u"ros"_qs}) {
            typed = t;
            live.restart();
        }
        QTRY_COMPARE(found.count(), 1);
        QCOMPARE(walks.load(), 1);
        QCOMPARE(found.at(0).at(0).value<PackedLines>().toList(), QStringList{"ros"});
    }

    void slowWalkShowsTheNoticeOnlyWhileItLasts_data()
    {
        QTest::addColumn<int>("walkMs");
        QTest::addColumn<bool>("noticed");
        QTest::newRow("a moment") << 0 << false;
        // 300 ms beyond the limit leaves room for the notice to appear before the walk ends.
        QTest::newRow("longer") << LiveSearch::slowWalkMs + 300 << true;
    }
    void slowWalkShowsTheNoticeOnlyWhileItLasts()
    {
        QFETCH(int, walkMs);
        QFETCH(bool, noticed);
        LiveSearch live(nullptr, [walkMs]() -> LiveSearch::Walk {
            return [walkMs](const std::atomic<bool> &) {
                QThread::msleep(walkMs);
                return LiveSearch::Result{PackedLines(QStringList{u"x"_qs}), false, {}};
            };
        });
        QSignalSpy slow(&live, &LiveSearch::slowWalk);
        QSignalSpy found(&live, &LiveSearch::found);
        live.restart();
        QTRY_COMPARE(found.count(), 1);
        // Waits longer than the limit again: after a quick walk, a notice that had not been called
        // off would come up now.
        QTest::qWait(LiveSearch::slowWalkMs + 50);
        if (noticed) {
            // One signal to show the notice and one to take it away, in that order.
            QCOMPARE(slow.count(), 2);
            QCOMPARE(slow.at(0).at(0).toBool(), true);
            QCOMPARE(slow.at(1).at(0).toBool(), false);
        } else {
            QCOMPARE(slow.count(), 0);
        }
    }

    void nothingToSearchClears()
    {
        // The factory gives back a walk with nothing in it, the way to say that there is nothing
        // to search for; the answer must be cleared and not an empty result.
        LiveSearch live(nullptr, []() -> LiveSearch::Walk { return {}; });
        QSignalSpy cleared(&live, &LiveSearch::cleared);
        QSignalSpy found(&live, &LiveSearch::found);
        live.restart();
        QTRY_COMPARE(cleared.count(), 1);
        QCOMPARE(found.count(), 0);
    }

    void goingAwayDuringAWalkWaitsForIt()
    {
        HeldWalks held;
        auto live = std::make_unique<LiveSearch>(nullptr, [&]() -> LiveSearch::Walk {
            return [&held](const std::atomic<bool> &cancelled) {
                ++held.started;
                // Ends on cancellation alone, so if the destructor waited without cancelling, the
                // test would hang.
                while (!cancelled.load())
                    QThread::msleep(1);
                ++held.sawCancel;
                return LiveSearch::Result{};
            };
        });
        live->restart();
        QTRY_COMPARE(held.started.load(), 1);
        live.reset();
        // Checked at once, with no QTRY: when reset returns, the walk must already be past its
        // last use of held.
        QCOMPARE(held.sawCancel.load(), 1);
    }

    // ---- the client search, typed into --------------------------------------

    void clientSearchFollowsTheTyping()
    {
        writeClients({"Rossi Mario", "Bianchi Luca", "Rossini Anna", "Rossetti Carla", "Verdi Rosa"});
        QList<QPair<QString, qint64>> chosen;
        QWidget caller;
        auto *screen = new TfrmTrovaClienti(&caller, Navigation::ClientSearchFor::ClientCard,
                                            [&](const Record &c, qint64 position) {
                                                chosen.append({c.text(ClientRecord::Nome), position});
                                            });
        screen->setAttribute(Qt::WA_DeleteOnClose);
        // The screen deletes itself on closing. The guard then turns null, whereas screen and the
        // child pointers taken below would be left dangling.
        const QPointer<TfrmTrovaClienti> guard(screen);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        auto *txtNome = screen->findChild<QLineEdit *>(QStringLiteral("txtNome"));
        auto *preview = screen->findChild<LinesList *>(QStringLiteral("lstAnteprima"));
        auto *count = screen->findChild<QLabel *>(QStringLiteral("lblAnteprima"));
        auto *picture = screen->findChild<QSvgWidget *>(QStringLiteral("imgAvvio"));
        QVERIFY(txtNome && preview && count && picture);
        QVERIFY(!preview->isVisible());
        QVERIFY(picture->isVisible());

        clickAndType(txtNome, QStringLiteral("ros"));
        QTRY_VERIFY(preview->isVisible());
        // "ros" is found anywhere in the name, so "Verdi Rosa" counts, and the list is sorted by
        // name, not in the order of the archive.
        QCOMPARE(namesOf(preview), (QStringList{"Rossetti Carla", "Rossi Mario", "Rossini Anna", "Verdi Rosa"}));
        QCOMPARE(count->text(), QStringLiteral("Il presente riepilogo contiene 4 schede."));
        QVERIFY(!picture->isVisible());

        // A pause long enough for the walk of "rossi" to begin, then a quick keystroke:
        // the list ends up with the final text's clients only.
        typeHere(txtNome, QStringLiteral("si"));
        QTest::qWait(LiveSearch::pauseMs + 20);
        typeHere(txtNome, QStringLiteral("n"));
        // Waits on the label because the list may for a while hold the two clients of "rossi";
        // only "rossin" leaves one.
        QTRY_COMPARE(count->text(), QStringLiteral("Il presente riepilogo contiene 1 schede."));
        QCOMPARE(namesOf(preview), QStringList{"Rossini Anna"});
        // Long enough for a leftover pause or walk to come through, if there were one, and put
        // back the older list.
        QTest::qWait(LiveSearch::pauseMs + 100);
        QCOMPARE(namesOf(preview), QStringList{"Rossini Anna"});
        QCOMPARE(count->text(), QStringLiteral("Il presente riepilogo contiene 1 schede."));

        // Emptied again: the picture comes back.
        for (int k = 0; k < 6; ++k)
            QTest::keyClick(txtNome, Qt::Key_Backspace);
        QCOMPARE(txtNome->text(), QString());
        QTRY_VERIFY(!preview->isVisible());
        QVERIFY(picture->isVisible());

        // A double-click on a client found loads it, as from the result list.
        typeHere(txtNome, QStringLiteral("bianchi"));
        // Waits for the one line first, as the double-click needs a row to land on.
        QTRY_COMPARE(preview->count(), 1);
        doubleClickLine(preview, 0);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first, QStringLiteral("Bianchi Luca"));
        // The position in the archive, counted from 1: "Bianchi Luca" was written second, though
        // it is row 0 of the list.
        QCOMPARE(chosen.first().second, qint64(2));
        // Either outcome will do: the screen already deleted, or closed and still waiting to be
        // deleted.
        QTRY_VERIFY(!guard || !guard->isVisible());
    }

    void cercaStillListsAsBefore()
    {
        writeClients({"Rossi Mario", "Bianchi Luca", "Rossini Anna"});
        QWidget caller;
        TfrmTrovaClienti screen(&caller, Navigation::ClientSearchFor::ClientCard, {});
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto *txtNome = screen.findChild<QLineEdit *>(QStringLiteral("txtNome"));
        auto *preview = screen.findChild<LinesList *>(QStringLiteral("lstAnteprima"));
        clickAndType(txtNome, QStringLiteral("rossi"));
        QTRY_COMPARE(preview->count(), 2);

        // Typed and pressed before the pause ends: "Cerca" runs its own walk.
        typeHere(txtNome, QStringLiteral("n"));
        // Follows the keystroke with no wait, so the list under the field still shows the two
        // clients of "rossi" while "Cerca" has to use "rossin".
        QTest::mouseClick(screen.findChild<QPushButton *>(QStringLiteral("btnCerca")), Qt::LeftButton);
        QVERIFY(screen.findChild<QWidget *>(QStringLiteral("panContainer"))->isVisible());
        QCOMPARE(namesOf(screen.list()), QStringList{"Rossini Anna"});
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("lblTrovate"))->text(),
                 QStringLiteral("Il presente riepilogo contiene 1 schede."));
        // Outlasts the pause begun by the last keystroke: it must neither change the results nor
        // leave the waiting label on show.
        QTest::qWait(LiveSearch::pauseMs + 100);
        QCOMPARE(namesOf(screen.list()), QStringList{"Rossini Anna"});
        QVERIFY(!screen.findChild<QLabel *>(QStringLiteral("lblAttendere"))->isVisible());
    }

    // ---- the appointment search, typed into ---------------------------------

    void appointmentSearchFollowsTheTyping()
    {
        {
            // The inner block ends the archive's use before the screen is built.
            ArchiveFile file(AppointmentRecord::fileName(), AppointmentRecord::Size);
            // "ross" must match the first and the third, whatever the case and wherever it stands.
            // They are expected in archive order, "Rossi Mario" first, unlike the sorted client
            // list.
            const QStringList clients = {"Rossi Mario", "Bianchi Luca", "Mario ROSSI", "Verdi Anna"};
            for (const QString &c : clients) {
                Record r(AppointmentRecord::layout());
                r.setText(AppointmentRecord::Data, u"15/03/2024");
                r.setText(AppointmentRecord::Ora, u"10:30");
                r.setText(AppointmentRecord::Contatto, c);
                r.setText(AppointmentRecord::Causale, u"Orlo");
                r.setText(AppointmentRecord::Ottemperata, u"No");
                file.append(r.bytes());
            }
            file.close();
        }
        TfrmTrovaScadenze screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QLineEdit *contatto = screen.criterion(AppointmentRecord::Contatto);
        clickAndType(contatto, QStringLiteral("ross"));
        QTRY_VERIFY(screen.lstAnteprima->isVisible());
        QCOMPARE(screen.lstAnteprima->count(), 2);
        QVERIFY(screen.lstAnteprima->lines().at(0).contains(QStringLiteral("Rossi Mario")));
        QVERIFY(screen.lstAnteprima->lines().at(1).contains(QStringLiteral("Mario ROSSI")));
        QCOMPARE(screen.lblAnteprima->text(), QStringLiteral("Il presente riepilogo contiene 2 schede."));

        typeHere(contatto, QStringLiteral("i m"));
        // The text is now "rossi m", which "Rossi Mario" contains and "Mario ROSSI" does not.
        QTRY_COMPARE(screen.lstAnteprima->count(), 1);
        QCOMPARE(screen.lblAnteprima->text(), QStringLiteral("Il presente riepilogo contiene 1 schede."));

        // "Cerca" as before: the results panel with the same appointments.
        QTest::mouseClick(screen.findChild<QPushButton *>(QStringLiteral("btnCerca")), Qt::LeftButton);
        QVERIFY(screen.panContainer->isVisible());
        QCOMPARE(screen.lstRecords->count(), 1);
        QCOMPARE(screen.lblTrovate->text(), QStringLiteral("Il presente riepilogo contiene 1 schede."));
    }
};

QTEST_MAIN(TestLiveSearch)
#include "tst_livesearch.moc"
