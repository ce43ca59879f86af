// The copies screen of a shop whose archives are on the PostgreSQL server, as the shop
// uses it: a copy made, the work goes on, the copy put back.
#include "PgTestSupport.h"
#include "ScreenTestSupport.h"
#include "TestSupport.h"

#include "archive/ClientRecord.h"
#include "archive/DocumentStore.h"
#include "archive/RecordStore.h"
#include "archive/ServiceRecord.h"
#include "backup/BackgroundBackup.h"
#include "backup/Backup.h"
#include "backup/BackupSettings.h"
#include "backup/CopieSicurezza.h"
#include "common/Clock.h"
#include "platform/Messages.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {
// The press goes through the mouse at the button's centre, so it runs what a user's click would.
// The pointer is used at once for its rectangle, so a findChild that finds nothing crashes here
// and does not fail a check.
void click(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Joins the client records in the order the store hands them out, so comparing two results covers
// their number, order and content together.
QByteArray allClients()
{
    auto store = openStore(ClientRecord::fileName(), ClientRecord::Size);
    QByteArray out;
    forEachRecord(*store, [&](const char *record, qint64) { out.append(record, ClientRecord::Size); });
    return out;
}
} // namespace

class TestCopieSicurezzaPg : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void init() { REQUIRE_PG_SERVER(); }

    void aServerShopIsCopiedAndPutBackFromTheScreen()
    {
        // Declared first and so destroyed last: the shop, the open store and the screen are gone
        // before the database object is.
        PgTestDatabase db;
        TempProgramFolder shop;
        // The settings must be in place before the first openStore, or the records below would not
        // go to the server.
        shop.writeFile("Archivi.ini", db.settings());
        for (char c : {'a', 'b', 'c'})
            openStore(ClientRecord::fileName(), ClientRecord::Size)->append(QByteArray(ClientRecord::Size, c));
        // Two services for client 2 and none elsewhere, which is the 2 expected in the list's
        // fourth column.
        auto services = openStore(ServiceRecord::fileName(2), ServiceRecord::Size);
        services->append(QByteArray(ServiceRecord::Size, 's'));
        services->append(QByteArray(ServiceRecord::Size, 't'));
        services->close();
        openDocuments()->write("ricevuta.pdf", "%PDF-1.4 ricevuta");
        // The override comes before setFolder so that the chosen folder lands in the temporary
        // settings file.
        BackupSettings::setFileOverride(m_dir.filePath("cucivo.ini"));
        BackupSettings::setFolder(m_dir.filePath("copie"));
        QDir().mkpath(m_dir.filePath("copie"));
        Clock::setFixed(QDateTime(QDate(2026, 5, 4), QTime(8, 15, 0)));
        Messages::setTestMode(true);

        TfrmCopieSicurezza screen;
        screen.show();
        auto *list = screen.findChild<QTreeWidget *>("lstCopie");
        QSignalSpy finished(&BackgroundBackup::instance(), &BackgroundBackup::finished);
        click(screen.findChild<QPushButton *>("btnCopiaOra"));
        // The spy exists before the click, and its list is looked at first: wait() counts only new
        // signals and would run its two minutes out if the copy had already finished.
        QVERIFY(!finished.isEmpty() || finished.wait(120000));
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(list->topLevelItemCount(), 1);
        const QTreeWidgetItem *line = list->topLevelItem(0);
        QCOMPARE(QStringList({line->text(0), line->text(1), line->text(2), line->text(3), line->text(4)}),
                 QStringList({"04/05/2026 08:15:00", "3", "0", "2", "1"}));
        QCOMPARE(screen.findChild<QLabel *>("lblStato")->text(),
                 QStringLiteral("Copia eseguita il 04/05/2026 08:15:00."));
        const QByteArray copied = allClients();

        // Another location works on: a client more, a document changed.
        openStore(ClientRecord::fileName(), ClientRecord::Size)->append(QByteArray(ClientRecord::Size, 'n'));
        openDocuments()->write("ricevuta.pdf", "cambiata");

        Clock::setFixed(QDateTime(QDate(2026, 5, 4), QTime(17, 0, 0)));
        // The rectangle of an item is in viewport coordinates, so the viewport is what gets the
        // click that selects the copy.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        Messages::clearLog();
        // The question comes up while the click is being handled, so its answer has to be queued
        // beforehand. Clearing the log makes entries 0 and 1 belong to this restore.
        Messages::queueAnswer(Messages::Answer::Yes);
        click(screen.findChild<QPushButton *>("btnRipristina"));
        const QList<Messages::Entry> log = Messages::log();
        QCOMPARE(log.size(), 2);
        QVERIFY2(log[0].text.contains("Clienti: ora 4, nella copia 3\n"), qPrintable(log[0].text));
        QCOMPARE(log[1].kind, Messages::Kind::Information);
        QVERIFY2(log[1].text.startsWith("Ripristino eseguito dalla copia del 04/05/2026 08:15."),
                 qPrintable(log[1].text));
        QCOMPARE(allClients(), copied);
        QCOMPARE(openDocuments()->read("ricevuta.pdf"), QByteArray("%PDF-1.4 ricevuta"));
        // The restore first copied the state it was about to replace. That copy heads the list and
        // holds 3 + 1 = 4 clients.
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("4"));

        // The background work ends before the clock and the settings file it may use are put back.
        BackgroundBackup::instance().stopAndWait();
        Clock::reset();
        BackupSettings::setFileOverride(QString());
        Messages::setTestMode(false);
    }
};

QTEST_MAIN(TestCopieSicurezzaPg)
#include "tst_copiesicurezza_pg.moc"
