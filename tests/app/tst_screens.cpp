#include "app/Screens.h"
#include "app/Wiring.h"

#include "access/CambiaPassword.h"
#include "access/Password.h"
#include "agenda/Agenda.h"
#include "appointments/Archivio_Scadenze.h"
#include "clients/Clienti.h"
#include "shell/Avvio.h"

#include "TestSupport.h"

#include <QtTest>

class TestScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void thirtyScreensInStartUpOrder();
    void captions();
    void noneVisibleAtStart();
    void longLivedScreens();
    void fixedSizes_data();
    void fixedSizes();
    void workingAreasReturnToTheLauncher_data();
    void workingAreasReturnToTheLauncher();

private:
    TempProgramFolder m_folder;
};

void TestScreens::initTestCase()
{
    Wiring::start();
}

void TestScreens::cleanupTestCase()
{
    Wiring::stop();
    QVERIFY(Screens::all().isEmpty());
    QVERIFY(!Screens::password());
}

void TestScreens::thirtyScreensInStartUpOrder()
{
    const QStringList expected{
        "TfrmPassword",       "TfrmAvvio",         "TfrmCambiaPassword",   "TfrmGuida",
        "TfrmInfo",           "TfrmSplash",        "TfrmClienti",          "TfrmCodFisc",
        "TfrmPartitaIva",     "TfrmIban",          "TfrmAllegaCartella",   "TfrmAllegaExcel",
        "TfrmQuestioni",      "TfrmTrovaClienti",  "TfrmExpClienti",       "TfrmStampaCliente",
        "TfrmAgenda",         "TfrmExpImminenti",  "TfrmExpGiornaliere",   "TfrmExpMensili",
        "TfrmArchivio_Scadenze", "TfrmWhatsApp_Message", "TfrmCalendario", "TfrmExpScadenzario",
        "TfrmConfermati",     "TfrmScaduti",       "TfrmAssolti",          "TfrmTrovaScadenze",
        "TfrmStampaScadenza", "TfrmStartup",
    };
    QCOMPARE(Screens::creationOrder(), expected);
    // Creating again changes nothing: each screen exists once.
    Screens::createAll();
    QCOMPARE(Screens::all().size(), 30);
}

void TestScreens::captions()
{
    const QStringList expected{
        QString(), // login: product name and a title of its own
        " Cucivo",
        " Cambia password",
        " Guida all'utilizzo del software",
        " Informazioni su Cucivo",
        QString(), // splash: product name and the maker
        " Cucivo - Clienti e Servizi",
        " Controllo codice fiscale",
        " Controllo partita IVA",
        " Controllo IBAN",
        " Allega file",
        " Riepilogo servizi forniti",
        " Riepilogo clienti con questioni in sospeso",
        " Trova clienti in archivio",
        " Esporta archivio clienti in Microsoft Excel",
        " Stampa scheda",
        " Cucivo - Agenda Appuntamenti",
        " Appuntamenti imminenti",
        " Appuntamenti del giorno",
        " Appuntamenti del mese",
        " Cucivo - Schedario Appuntamenti",
        " Invio messaggio di WhatsApp",
        " Importazione data",
        " Esportazione archivio appuntamenti",
        " Riepilogo impegni da assolvere",
        " Riepilogo impegni scaduti e non assolti",
        " Riepilogo impegni assolti",
        " Trova appuntamenti in archivio",
        " Stampa scheda",
        " Anteprima di stampa",
    };
    const QList<QWidget *> screens = Screens::all();
    QCOMPARE(screens.size(), expected.size());
    for (int i = 0; i < screens.size(); ++i) {
        const QString caption = screens[i]->windowTitle();
        if (expected[i].isNull()) {
            QVERIFY2(caption.startsWith(" Cucivo - ") && caption.size() > 10, qPrintable(caption));
            QVERIFY2(caption.at(10) != u' ', qPrintable(caption));
        } else {
            QCOMPARE(caption, expected[i]);
        }
    }
    QVERIFY(Screens::all().at(5)->windowTitle().contains("Cucivo Software"));
}

void TestScreens::noneVisibleAtStart()
{
    for (QWidget *screen : Screens::all())
        QVERIFY2(!screen->isVisible(), screen->metaObject()->className());
}

void TestScreens::longLivedScreens()
{
    const QList<QWidget *> screens = Screens::all();
    QCOMPARE(static_cast<QWidget *>(Screens::password()), screens[0]);
    QCOMPARE(static_cast<QWidget *>(Screens::avvio()), screens[1]);
    QCOMPARE(static_cast<QWidget *>(Screens::cambiaPassword()), screens[2]);
    QCOMPARE(static_cast<QWidget *>(Screens::clienti()), screens[6]);
    QCOMPARE(static_cast<QWidget *>(Screens::agenda()), screens[16]);
    QCOMPARE(static_cast<QWidget *>(Screens::archivioScadenze()), screens[20]);
    for (QWidget *screen : screens)
        QVERIFY(screen->isWindow());
}

void TestScreens::fixedSizes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QSize>("size");
    QTest::newRow("login") << 0 << QSize(388, 405);
    QTest::newRow("change password") << 2 << QSize(411, 418);
    QTest::newRow("help") << 3 << QSize(670, 572);
    QTest::newRow("information") << 4 << QSize(473, 579);
    QTest::newRow("splash") << 5 << QSize(661, 467);
}

void TestScreens::fixedSizes()
{
    QFETCH(int, index);
    QFETCH(QSize, size);
    QWidget *screen = Screens::all().at(index);
    QCOMPARE(screen->minimumSize(), size);
    QCOMPARE(screen->maximumSize(), size);
    // No title-bar buttons.
    QVERIFY(!(screen->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
}

void TestScreens::workingAreasReturnToTheLauncher_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("agenda") << 16;
    QTest::newRow("appointment card") << 20;
}

void TestScreens::workingAreasReturnToTheLauncher()
{
    QFETCH(int, index);
    QWidget *area = Screens::all().at(index);
    QWidget *launcher = Screens::avvio();
    area->showMaximized();
    QVERIFY(area->windowState() & Qt::WindowMaximized);
    const QWidget *panel = area->findChild<QWidget *>("panContainer");
    QCOMPARE(panel->size(), QSize(994, 692));
    QVERIFY(area->close());
    QVERIFY(!area->isVisible());
    QVERIFY(launcher->isVisible());
    launcher->hide();
}

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
