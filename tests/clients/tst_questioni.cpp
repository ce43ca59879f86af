#include "ReportPdf.h"
#include "ClientArchiveFixture.h"
#include "TestSupport.h"

#include "clients/Clienti.h"
#include "clients/Questioni.h"
#include "common/FindNext.h"
#include "platform/Messages.h"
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
const QString longName = QStringLiteral("Abbondanzieri Bartolomeo Ildebrando");

QList<Record> shopClients()
{
    return {
        client({{Nome, u"Zeta Bruno"_qs}, {Questioni, u"richiamare"_qs}, {Sarto, u"Luigi"_qs}}),
        client({{Nome, u"Beta Nessuna"_qs}, {Questioni, u"   "_qs}}),
        client({{Nome, u"alfa Carla"_qs}, {Questioni, u"orlo < pronto"_qs}}),
        client({{Nome, u"Gamma Vuota"_qs}}),
        client({{Nome, longName},
                {Questioni, u"ritirare l'abito"_qs},
                {Email, u"ab@example.it"_qs},
                {Desc02, u"Preventivo"_qs}}),
    };
}
} // namespace

class TestQuestioni : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<QWidget> caller;
    TfrmQuestioni *screen = nullptr;
    QList<qint64> delivered;

    void open()
    {
        screen = new TfrmQuestioni(caller.get(), [this](const Record &, qint64 position) { delivered << position; });
        screen->show();
        // The focus checks need the window the active one, which a window manager
        // under load may grant a moment after the exposure.
        QVERIFY(QTest::qWaitForWindowActive(screen, 10000));
    }
    QStringList names() const
    {
        QStringList result;
        for (const QString &line : screen->list()->lines())
            result << line.left(28).trimmed();
        return result;
    }
    void breakArchive()
    {
        QFile::remove(folder->filePath(fileName()));
        QVERIFY(QDir(folder->path()).mkdir(fileName()));
    }

private slots:
    void initTestCase()
    {
        Messages::setTestMode(true);
        Printing::setTestMode(true);
    }
    void init()
    {
        folder = std::make_unique<TempProgramFolder>();
        caller = std::make_unique<QWidget>();
        Messages::clearLog();
        delivered.clear();
        ClientFixture::writeArchive(shopClients());
    }
    void cleanup()
    {
        caller.reset();
        screen = nullptr;
        folder.reset();
    }

    void listsPendingIssuesInNameOrder()
    {
        open();
        // Blank issues are not listed; ASCII case is folded; the name column is 28 wide.
        QCOMPARE(names(), (QStringList{u"Abbondanzieri Bartolomeo Ild"_qs, u"alfa Carla"_qs, u"Zeta Bruno"_qs}));
        QCOMPARE(screen->list()->lines()[2],
                 u"Zeta Bruno                    Cel. 3331234567       Sarto: Luigi                 richiamare"_qs);
        QVERIFY(screen->findChild<QLineEdit *>(u"txtTrova"_qs)->hasFocus());
        QVERIFY(Messages::log().isEmpty());
    }

    // A record with a length byte past its field is listed with what it holds, and
    // the records after it are listed too.
    void damagedRecordDoesNotStopTheList()
    {
        QByteArray damaged = client({{Nome, u"Guasto"_qs}}).bytes();
        const auto &issues = layout().field(Questioni);
        damaged[issues.offset] = char(255);
        damaged.replace(issues.offset + 1, 4, "\x81\xe0\x01x");
        ClientFixture::writeArchive({Record(layout(), damaged), client({{Nome, u"Ultimo"_qs}, {Questioni, u"sì"_qs}})});
        open();
        QCOMPARE(screen->list()->count(), 5);
        QVERIFY(names().contains(u"Guasto"_qs));
        QVERIFY(names().contains(u"Ultimo"_qs));
    }

    void readFailureStopsSilently()
    {
        breakArchive();
        open();
        QCOMPARE(screen->list()->count(), 0);
        QVERIFY(Messages::log().isEmpty());
    }

    void emptyListFindMessage()
    {
        QFile::remove(folder->filePath(fileName()));
        open();
        QCOMPARE(folder->fileSize(fileName()), 0); // created empty
        QTest::mouseClick(screen->findChild<QPushButton *>(u"btnTrova"_qs), Qt::LeftButton);
        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(Messages::log().first().kind, Messages::Kind::Plain);
        QCOMPARE(Messages::log().first().text, findOnEmptyListMessage);
    }

    void doubleClickDeliversAndCloses()
    {
        open();
        ClientFixture::doubleClickRow(screen->list(), 0);
        QCOMPARE(delivered, QList<qint64>{5});
        QVERIFY(!screen->isVisible());
        QCOMPARE(screen->list()->count(), 0);
    }

    // A double-click on the list's empty area acts on the selected line: with none it
    // closes the screen and hands over nothing, also on an empty list; with one it
    // hands over that client and closes.
    void doubleClickOnEmptyArea()
    {
        open();
        QCOMPARE(screen->list()->count(), 3);
        QCOMPARE(screen->list()->currentRow(), -1);
        doubleClickEmptyArea(screen->list());
        QVERIFY(!screen->isVisible());
        QVERIFY(delivered.isEmpty());

        open();
        QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {},
                          screen->list()->visualRect(screen->list()->model()->index(2, 0)).center());
        QCOMPARE(screen->list()->currentRow(), 2);
        doubleClickEmptyArea(screen->list());
        QVERIFY(!screen->isVisible());
        QCOMPARE(delivered, QList<qint64>{1}); // Zeta Bruno, first in the file

        delivered.clear();
        QVERIFY(QFile::remove(folder->filePath(fileName())));
        open();
        QCOMPARE(screen->list()->count(), 0);
        doubleClickEmptyArea(screen->list());
        QVERIFY(!screen->isVisible());
        QVERIFY(delivered.isEmpty());
        QVERIFY(Messages::log().isEmpty());
    }

    // The double-click finds the client of its line in the archive as it is then: a
    // twin saved after the list was filled is the last with the line and is loaded; two
    // identical lines in the list both load the later client.
    void doubleClickLoadsTheLastTwinNow()
    {
        ClientFixture::writeArchive(
            {client({{Nome, u"Zeta Bruno"_qs}, {Questioni, u"richiamare"_qs}, {Sarto, u"Luigi"_qs}})});
        open();
        QCOMPARE(
            names(),
            (QStringList{u"Abbondanzieri Bartolomeo Ild"_qs, u"alfa Carla"_qs, u"Zeta Bruno"_qs, u"Zeta Bruno"_qs}));
        ClientFixture::writeArchive(
            {client({{Nome, u"Zeta Bruno"_qs}, {Questioni, u"richiamare"_qs}, {Sarto, u"Luigi"_qs}})});
        ClientFixture::doubleClickRow(screen->list(), 2);
        QCOMPARE(delivered, QList<qint64>{7});

        delivered.clear();
        open();
        ClientFixture::writeArchive({client({{Nome, longName}, {Questioni, u"ritirare l'abito"_qs}})});
        ClientFixture::doubleClickRow(screen->list(), 0);
        QCOMPARE(delivered, QList<qint64>{8});
    }

    void doubleClickFailureClosesSilently()
    {
        open();
        breakArchive();
        ClientFixture::doubleClickRow(screen->list(), 1);
        QVERIFY(delivered.isEmpty());
        QVERIFY(!screen->isVisible());
        QVERIFY(Messages::log().isEmpty());
    }

    void printsTheWholeList()
    {
        open();
        screen->list()->setCurrentRow(1);
        const QString pdf = folder->filePath(u"questioni.pdf"_qs);
        Printing::clearJobs();
        Printing::setTestOutput(pdf);
        QTest::mouseClick(screen->findChild<QPushButton *>(u"btnStampa"_qs), Qt::LeftButton);
        QCOMPARE(Printing::jobs().size(), 1);
        const QList<ReportPdf::Page> pages = ReportPdf::read(pdf);
        QCOMPARE(pages.size(), 1);
        QStringList printed;
        for (const ReportPdf::Line &line : ReportPdf::lines(pages.first()))
            printed << line.text();
        QVERIFY(printed.contains(TfrmQuestioni::reportTitle));
        const qsizetype first = printed.indexOf(QRegularExpression(u"^Abbondanzieri .*ritirare l'abito$"_qs));
        QVERIFY(first >= 0);
        QVERIFY(printed.value(first + 1).startsWith(u"alfa Carla Cel. 3331234567"_qs));
        QVERIFY(printed.value(first + 2).endsWith(u"richiamare"_qs));
    }

    // From the client card: the full name beyond the line's 28 characters, the
    // attachment labels and the position, so a later save overwrites that client.
    void clientCardLoadsTheClient()
    {
        TfrmClienti card;
        card.show();
        bool clicked = false;
        {
            const AnswerNextModal answer([&](QWidget *modal) {
                auto *summary = qobject_cast<TfrmQuestioni *>(modal);
                QVERIFY(summary);
                clicked = true;
                ClientFixture::doubleClickRow(summary->list(), 0);
            });
            QTest::mouseClick(card.findChild<QWidget *>(u"cmdQuestioni"_qs), Qt::LeftButton);
        }
        QVERIFY(clicked);
        QVERIFY(card.findChildren<QDialog *>().isEmpty());
        QCOMPARE(card.field(Nome)->text(), longName);
        QCOMPARE(card.field(Email)->text(), u"ab@example.it"_qs);
        QCOMPARE(card.hiddenLabel(Desc02)->text(), u"Preventivo"_qs);
        QCOMPARE(card.findChild<QLabel *>(u"lblPosizione"_qs)->text(), u"5"_qs);
    }
};

QTEST_MAIN(TestQuestioni)
#include "tst_questioni.moc"
