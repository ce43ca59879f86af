// The copies as the shop meets them: the launcher's button, the screen, the copy of
// every day at login.
#include "ScreenTestSupport.h"
#include "FolderFiles.h"
#include "TestSupport.h"

#include "access/Password.h"
#include "access/PasswordStore.h"
#include "app/Screens.h"
#include "app/Wiring.h"
#include "backup/BackgroundBackup.h"
#include "backup/Backup.h"
#include "backup/BackupSettings.h"
#include "backup/CopieSicurezza.h"
#include "common/Clock.h"
#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "platform/Navigation.h"
#include "shell/Avvio.h"
#include "widgets/Picture.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {
// The fill byte tells one version of a file from another, while the size sets the record count: 3
// * 4285 bytes in Clienti.pro are read as three clients.
QByteArray block(char c, int size)
{
    return QByteArray(size, c);
}

// Creates missing folders first, so a path such as Documenti_Allegati/ricevuta.pdf works in an
// empty shop. An existing file is truncated, so a shorter new content leaves no old tail. A failed
// check returns from this helper, not from the test that called it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The mouse events are delivered before this returns, so the button's slot has already run. If
// that slot opens a modal window, the call comes back after the window closes; answers must
// therefore be prepared before the click.
void click(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Waits for the copy in the background to end (it runs on its own thread).
bool waitForBackup(QSignalSpy &finished)
{
    // The spy is looked at first because wait() reacts to a new signal alone: a copy that ended
    // before this call would otherwise cost the full 120 seconds and count as failed. The spy must
    // exist before the click that starts the copy.
    return !finished.isEmpty() || finished.wait(120000);
}
} // namespace

// Tests of the backup screen and of the copy at login, run against a temporary shop. m_dir lives
// as long as the test object and holds the settings file and the copy folders, while m_shop is
// replaced for each test. Clock, messages, file dialog, settings and the background copy are
// shared by the whole process, so init() puts them in a known state and cleanup() releases them. A
// typical test queues an answer, clicks, waits for the finished signal, then compares the message
// log, the list and the files on disk.
class TestCopieSicurezza : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Held by pointer so that init() can build a new shop and cleanup() can choose the moment it
    // is destroyed.
    std::unique_ptr<TempProgramFolder> m_shop;

    QString backups() const { return m_dir.filePath("copie"); }
    // Searches the whole widget tree under the screen. A missing name or a wrong type aborts the
    // run through qFatal, so callers can use the result without a null check.
    template<typename T> T *child(QWidget *screen, const char *name)
    {
        T *w = screen->findChild<T *>(name);
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

private slots:
    // QtTest calls this before each test function and before each row of a data-driven one, so
    // rows do not inherit files or settings from one another.
    void init()
    {
        m_shop = std::make_unique<TempProgramFolder>();
        // These sizes give the counts that the list shows later: 3 clients, 5 appointments, 4
        // services and 1 attached document.
        writeFile(m_shop->filePath("Clienti.pro"), block('c', 3 * 4285));
        writeFile(m_shop->filePath("Archivio_Appuntamenti.pro"), block('a', 5 * 1265));
        writeFile(m_shop->filePath("Servizi_Cliente_1.pro"), block('s', 4 * 117));
        writeFile(m_shop->filePath("Documenti_Allegati/ricevuta.pdf"), "%PDF-1.4 ricevuta");
        // m_dir outlives the single test, so the settings and copies of the previous one are
        // removed here. Without this, lists would not start empty and a last good copy could
        // already be recorded.
        QFile::remove(m_dir.filePath("cucivo.ini"));
        QDir(backups()).removeRecursively();
        QDir().mkpath(backups());
        // The override comes before setFolder(), so that the folder is recorded in the test's own
        // settings file.
        BackupSettings::setFileOverride(m_dir.filePath("cucivo.ini"));
        BackupSettings::setFolder(backups());
        // A fixed time makes the copy's date exact: the tests compare it with 04/05/2026 08:15:00
        // to the second.
        Clock::setFixed(QDateTime(QDate(2026, 5, 4), QTime(8, 15, 0)));
        Messages::setTestMode(true);
        // Tests count log entries from zero, so those left by an earlier test must go.
        Messages::clearLog();
        FileDialog::setTestMode(true);
    }
    void cleanup()
    {
        // Comes first: the copy runs on its own thread and could still be using the shop folder,
        // the clock or the settings that the next lines take away.
        BackgroundBackup::instance().stopAndWait();
        Clock::reset();
        BackupSettings::setFileOverride(QString());
        Messages::setTestMode(false);
        FileDialog::setTestMode(false);
        Navigation::reset();
        m_shop.reset();
    }

    void theLauncherButtonOpensTheScreen()
    {
        Wiring::installOpeners();
        TfrmAvvio launcher;
        launcher.show();
        auto *picture = launcher.findChild<PictureButton *>("imgCopie");
        QVERIFY(picture && picture->hasPicture());
        QCOMPARE(picture->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(picture->parentWidget()->objectName(), QStringLiteral("panPiede"));
        QString opened;
        // Set up before the click, because the click does not return while the modal window is
        // open. The handler closes the window with its own button, which lets the test continue.
        AnswerNextModal close([&](QWidget *modal) {
            opened = modal->windowTitle();
            QVERIFY(qobject_cast<TfrmCopieSicurezza *>(modal));
            click(modal->findChild<QPushButton *>("btnChiudi"));
        });
        click(launcher.findChild<QWidget *>("imgCopie"));
        // Proves that a window really appeared; otherwise the checks inside the handler would have
        // been skipped without a failure.
        QVERIFY(close.answered());
        QCOMPARE(opened, QStringLiteral(" Copie di sicurezza"));
    }

    void backUpNowListAndRestoreWithConfirmation()
    {
        TfrmCopieSicurezza screen;
        screen.show();
        auto *list = child<QTreeWidget>(&screen, "lstCopie");
        QCOMPARE(list->topLevelItemCount(), 0);

        // The shop picks its folder, then makes a copy while the screen stays usable.
        const QString stick = m_dir.filePath("chiavetta");
        QDir().mkpath(stick);
        // The dialog's result is queued before the button that asks for it is clicked.
        FileDialog::setNextResult(stick);
        click(child<QPushButton>(&screen, "btnScegli"));
        QCOMPARE(child<QLineEdit>(&screen, "txtCartella")->text(), stick);
        QCOMPARE(BackupSettings::folder(), stick);

        QSignalSpy finished(&BackgroundBackup::instance(), &BackgroundBackup::finished);
        click(child<QPushButton>(&screen, "btnCopiaOra"));
        QVERIFY(waitForBackup(finished));
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(list->topLevelItemCount(), 1);
        const QTreeWidgetItem *line = list->topLevelItem(0);
        QCOMPARE(line->text(0), QStringLiteral("04/05/2026 08:15:00"));
        // Columns 1 to 4 are clients, appointments, services and attached documents, matching the
        // files written by init().
        QCOMPARE(QStringList({line->text(1), line->text(2), line->text(3), line->text(4)}),
                 QStringList({"3", "5", "4", "1"}));
        QCOMPARE(child<QLabel>(&screen, "lblStato")->text(), QStringLiteral("Copia eseguita il 04/05/2026 08:15:00."));
        QCOMPARE(BackupSettings::lastGoodBackup(), QDateTime(QDate(2026, 5, 4), QTime(8, 15, 0)));
        // Snapshot of the shop as it was copied. The restore below must bring back exactly this
        // state.
        const auto copied = filesUnder(m_shop->path());

        // The shop works on, then wants the copy back.
        writeFile(m_shop->filePath("Clienti.pro"), block('n', 4 * 4285));
        writeFile(m_shop->filePath("Documenti_Allegati/nuovo.jpg"), "jpg");
        auto *restore = child<QPushButton>(&screen, "btnRipristina");
        // Restore stays disabled until a line is selected, although the list already holds a copy.
        QVERIFY(!restore->isEnabled());
        // Item views receive the mouse through their viewport, and visualItemRect() is in viewport
        // coordinates, so the click goes there and not to the list widget.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        QVERIFY(restore->isEnabled());

        // Answered No: nothing happens.
        const auto changed = filesUnder(m_shop->path());
        Messages::queueAnswer(Messages::Answer::No);
        click(restore);
        QCOMPARE(filesUnder(m_shop->path()), changed);
        // Still one copy: the safety copy that precedes a restore is not made when the answer is
        // No.
        QCOMPARE(Backup::listCopies(stick).size(), 1);

        // Moving the clock gives the safety copy its own time, 17:00:00, so it can be told apart
        // from the one of 08:15:00.
        Clock::setFixed(QDateTime(QDate(2026, 5, 4), QTime(17, 0, 0)));
        Messages::clearLog();
        Messages::queueAnswer(Messages::Answer::Yes);
        click(restore);
        const QList<Messages::Entry> log = Messages::log();
        // One entry for the question and one for the outcome.
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0].kind, Messages::Kind::Confirmation);
        QVERIFY2(log[0].text.startsWith("Ripristinare i dati com'erano il 04/05/2026 08:15:00?"),
                 qPrintable(log[0].text));
        // The question compares the shop now with the copy. Clienti.pro was rewritten as 4 * 4285
        // bytes against 3 in the copy, and nuovo.jpg makes two documents against one.
        QVERIFY(log[0].text.contains("Clienti: ora 4, nella copia 3\n"));
        QVERIFY(log[0].text.contains("Appuntamenti: ora 5, nella copia 5\n"));
        QVERIFY(log[0].text.contains("Documenti allegati: ora 2, nella copia 1\n"));
        QCOMPARE(log[1].kind, Messages::Kind::Information);
        QVERIFY2(log[1].text.startsWith("Ripristino eseguito dalla copia del 04/05/2026 08:15."),
                 qPrintable(log[1].text));
        // Equality of the whole folder also means that nuovo.jpg, added after the copy, is gone
        // again.
        QCOMPARE(filesUnder(m_shop->path()), copied);

        // The state before the restore is a copy of its own in the list.
        QCOMPARE(list->topLevelItemCount(), 2);
        // The newest copy is listed first. It counts 4 clients because it was taken before the
        // restore replaced the file.
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("04/05/2026 17:00:00"));
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("4"));
        QCOMPARE(list->topLevelItem(0)->text(5), QStringLiteral("prima di un ripristino"));
    }

    void aCopyDoubleClickedIsRestoredAfterTheQuestion()
    {
        TfrmCopieSicurezza screen;
        screen.show();
        auto *list = child<QTreeWidget>(&screen, "lstCopie");
        QSignalSpy finished(&BackgroundBackup::instance(), &BackgroundBackup::finished);
        click(child<QPushButton>(&screen, "btnCopiaOra"));
        QVERIFY(waitForBackup(finished));
        QCOMPARE(list->topLevelItemCount(), 1);
        const auto copied = filesUnder(m_shop->path());
        writeFile(m_shop->filePath("Archivio_Appuntamenti.pro"), block('b', 7 * 1265));
        const auto changed = filesUnder(m_shop->path());

        // Below the lines nothing is chosen and nothing asked.
        doubleClickEmptyArea(list);
        // Checked before an answer is queued, so an unexpected question would show up in the log.
        QCOMPARE(Messages::log().size(), 0);

        Messages::queueAnswer(Messages::Answer::No);
        doubleClickLine(list, 0);
        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(Messages::log().first().kind, Messages::Kind::Confirmation);
        QVERIFY(Messages::log().first().text.contains("Appuntamenti: ora 7, nella copia 5\n"));
        QCOMPARE(filesUnder(m_shop->path()), changed);

        // As in the button's restore, a later time keeps the safety copy distinct from the first
        // one.
        Clock::setFixed(QDateTime(QDate(2026, 5, 4), QTime(9, 0, 0)));
        Messages::clearLog();
        Messages::queueAnswer(Messages::Answer::Yes);
        doubleClickLine(list, 0);
        QCOMPARE(Messages::log().size(), 2);
        QCOMPARE(Messages::log()[1].kind, Messages::Kind::Information);
        QCOMPARE(filesUnder(m_shop->path()), copied);
        QCOMPARE(list->topLevelItemCount(), 2);
    }

    void aCopyThatFailsIsSaidOnTheScreen()
    {
        TfrmCopieSicurezza screen;
        screen.show();
        const QString stick = m_dir.filePath("chiavetta");
        QDir().mkpath(stick);
        FileDialog::setNextResult(stick);
        // The folder must exist while it is chosen, since an unreachable one is refused at that
        // point. Removing it afterwards makes the copy itself fail.
        click(child<QPushButton>(&screen, "btnScegli"));
        QVERIFY(QDir(stick).removeRecursively()); // the stick pulled out
        const auto before = filesUnder(m_shop->path());

        QSignalSpy finished(&BackgroundBackup::instance(), &BackgroundBackup::finished);
        click(child<QPushButton>(&screen, "btnCopiaOra"));
        // The finished signal is emitted for a failed copy too, with false as its first argument.
        QVERIFY(waitForBackup(finished));
        QCOMPARE(finished.first().at(0).toBool(), false);
        QCOMPARE(child<QLabel>(&screen, "lblStato")->text(), QStringLiteral("L'ultima copia non è riuscita."));
        QVERIFY(child<QPushButton>(&screen, "btnCopiaOra")->isEnabled());
        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(Messages::log().first().kind, Messages::Kind::Error);
        QVERIFY2(Messages::log().first().text.startsWith("La copia di sicurezza non è riuscita: la cartella «"),
                 qPrintable(Messages::log().first().text));
        QVERIFY(Messages::log().first().text.contains("non è raggiungibile"));
        QVERIFY(Messages::log().first().text.endsWith("I dati di Cucivo non sono stati modificati."));
        QCOMPARE(filesUnder(m_shop->path()), before);
        // The failed copy must not recreate the missing folder, which would put the data somewhere
        // other than on the stick.
        QVERIFY(!QFileInfo::exists(stick));
        // init() removed the settings file, so no good copy was recorded before, and a failure
        // must not record one.
        QVERIFY(!BackupSettings::lastGoodBackup().isValid());
    }

    void aFolderThatCannotBeWrittenIsNotTaken()
    {
        TfrmCopieSicurezza screen;
        screen.show();
        FileDialog::setNextResult(m_dir.filePath("non esiste"));
        click(child<QPushButton>(&screen, "btnScegli"));
        // The refused choice leaves the earlier folder in force.
        QCOMPARE(BackupSettings::folder(), backups());
        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(Messages::log().first().kind, Messages::Kind::Error);
        QVERIFY(Messages::log().first().text.startsWith("Nella cartella"));
    }

    void theFirstLoginOfTheDayCopiesAndOldCopiesAreSaid_data()
    {
        QTest::addColumn<QDateTime>("lastGood");
        QTest::addColumn<bool>("folderThere");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QString>("said");
        // The rows are judged against the fixed clock, 4 May 2026 at 08:15. A copy from 3 May is
        // due for renewal but not old enough for a warning.
        QTest::newRow("copied yesterday") << QDateTime(QDate(2026, 5, 3), QTime(9, 0)) << true << true << "";
        // The calendar day counts, not the hours passed: a copy at 07:00 today prevents another.
        QTest::newRow("already copied today") << QDateTime(QDate(2026, 5, 4), QTime(7, 0)) << true << false << "";
        // From 24 April to 4 May is ten days, so the warning appears even though a new copy is
        // then made successfully.
        QTest::newRow("last copy ten days ago")
            << QDateTime(QDate(2026, 4, 24), QTime(9, 0)) << true << true
            << "Attenzione: l'ultima copia di sicurezza riuscita è del 24/04/2026: da allora i dati non sono stati copiati.";
        // CHIAVETTA stands for a path known only at run time; the test replaces it with the real
        // folder before comparing.
        QTest::newRow("stick unplugged")
            << QDateTime(QDate(2026, 5, 1), QTime(9, 0)) << false << false
            << "Attenzione: la cartella delle copie di sicurezza «CHIAVETTA» non è raggiungibile.\n\n"
               "L'ultima copia di sicurezza riuscita è del 01/05/2026: da allora i dati non sono stati copiati.";
    }
    void theFirstLoginOfTheDayCopiesAndOldCopiesAreSaid()
    {
        QFETCH(QDateTime, lastGood);
        QFETCH(bool, folderThere);
        QFETCH(bool, copied);
        QFETCH(QString, said);
        BackupSettings::setLastGoodBackup(lastGood);
        const QString folder = folderThere ? backups() : m_dir.filePath("CHIAVETTA");
        BackupSettings::setFolder(folder);
        said.replace("CHIAVETTA", folder);
        PasswordStore::setPassword("ago e filo");

        Wiring::start();
        Wiring::installDailyBackup();
        QWidget *login = Screens::password();
        login->show();
        // Created before the login, because the daily copy may start and end while events are
        // processed below.
        QSignalSpy finished(&BackgroundBackup::instance(), &BackgroundBackup::finished);
        clickAndType(login->findChild<QLineEdit *>("txtPassword"), "ago e filo");
        click(login->findChild<QPushButton *>("cmdOK"));
        QVERIFY(Screens::avvio()->isVisible());
        QCoreApplication::processEvents(); // the launcher is up; the day's copy starts after it
        if (copied) {
            QVERIFY(waitForBackup(finished));
            QCOMPARE(finished.first().at(0).toBool(), true);
            QCOMPARE(BackupSettings::lastGoodBackup(), QDateTime(QDate(2026, 5, 4), QTime(8, 15, 0)));
        } else {
            // With no copy due or possible, nothing may be running once events are processed, and
            // the recorded date must stay untouched.
            QVERIFY(!BackgroundBackup::instance().isRunning());
            QCOMPARE(BackupSettings::lastGoodBackup(), lastGood);
        }
        // Counts in the reachable folder even for the unplugged row, so a copy diverted there
        // would be noticed.
        QCOMPARE(Backup::listCopies(backups()).size(), copied ? 1 : 0);
        const QList<Messages::Entry> log = Messages::log();
        if (said.isEmpty()) {
            QCOMPARE(log.size(), 0);
        } else {
            QCOMPARE(log.size(), 1);
            QCOMPARE(log.first().kind, Messages::Kind::Warning);
            QVERIFY2(log.first().text.startsWith(said), qPrintable(log.first().text));
        }
        Wiring::stop();
    }
};

// Builds a full widget application, which the screens need, and runs the private slots with init()
// and cleanup() around them.
QTEST_MAIN(TestCopieSicurezza)
#include "tst_copiesicurezza.moc"
