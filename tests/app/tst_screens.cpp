/*
 * Checks the program's set of screens: which are made and when, their order, captions and sizes,
 * and how a working screen gives way to the launcher when it closes. The screens are made on
 * demand after Wiring::start() and shared by the slots, which pick them out by their index in
 * Screens::all(). That index follows the creation order spelled out in the first test, so a change
 * in the order moves the numbers used in the others.
 */
#include "app/Screens.h"
#include "app/Wiring.h"

#include "access/CambiaPassword.h"
#include "access/Password.h"
#include "agenda/Agenda.h"
#include "appointments/Archivio_Scadenze.h"
#include "clients/Clienti.h"
#include "shell/Avvio.h"
#include "widgets/ScreenWindow.h"
#include "widgets/TitleFrame.h"

#include "TestSupport.h"

#include <QtTest>

class TestScreens : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slots in the order declared here. thirtyScreensInStartUpOrder() has to come
    // first, since it expects nothing but the login screen to exist, and madeOnFirstUse() discards
    // the shared screens and starts over.
    void initTestCase();
    void cleanupTestCase();
    void thirtyScreensInStartUpOrder();
    void noneVisibleAtStart();
    void longLivedScreens();
    void fixedSizes_data();
    void fixedSizes();
    void workingAreasReturnToTheLauncher_data();
    void workingAreasReturnToTheLauncher();
    void madeOnFirstUse();

private:
    // A member, so the program folder is in place before initTestCase() starts the program and
    // lasts until after it is stopped.
    TempProgramFolder m_folder;
};

void TestScreens::initTestCase()
{
    Wiring::start();
}

void TestScreens::cleanupTestCase()
{
    // After the stop, asking for the screens must return none instead of making them again.
    Wiring::stop();
    QVERIFY(Screens::all().isEmpty());
    QVERIFY(!Screens::password());
}

void TestScreens::thirtyScreensInStartUpOrder()
{
    // The described start-up list: class and caption, in creation order. A null caption
    // is the product name followed by a title of the screen's own.
    const struct {
        const char *className;
        const char *caption;
    } described[] = {
        {"TfrmPassword", nullptr},
        {"TfrmAvvio", " Cucivo"},
        {"TfrmCambiaPassword", " Cambia password"},
        {"TfrmGuida", " Guida all'utilizzo del software"},
        {"TfrmInfo", " Informazioni su Cucivo"},
        {"TfrmSplash", nullptr},
        {"TfrmClienti", " Cucivo - Clienti e Servizi"},
        {"TfrmCodFisc", " Controllo codice fiscale"},
        {"TfrmPartitaIva", " Controllo partita IVA"},
        {"TfrmIban", " Controllo IBAN"},
        {"TfrmAllegaCartella", " Allega file"},
        {"TfrmAllegaExcel", " Riepilogo servizi forniti"},
        {"TfrmQuestioni", " Riepilogo clienti con questioni in sospeso"},
        {"TfrmTrovaClienti", " Trova clienti in archivio"},
        {"TfrmExpClienti", " Esporta archivio clienti in Microsoft Excel"},
        {"TfrmStampaCliente", " Stampa scheda"},
        {"TfrmAgenda", " Cucivo - Agenda Appuntamenti"},
        {"TfrmExpImminenti", " Appuntamenti imminenti"},
        {"TfrmExpGiornaliere", " Appuntamenti del giorno"},
        {"TfrmExpMensili", " Appuntamenti del mese"},
        {"TfrmArchivio_Scadenze", " Cucivo - Schedario Appuntamenti"},
        {"TfrmWhatsApp_Message", " Invio messaggio di WhatsApp"},
        {"TfrmCalendario", " Importazione data"},
        {"TfrmExpScadenzario", " Esportazione archivio appuntamenti"},
        {"TfrmConfermati", " Riepilogo impegni da assolvere"},
        {"TfrmScaduti", " Riepilogo impegni scaduti e non assolti"},
        {"TfrmAssolti", " Riepilogo impegni assolti"},
        {"TfrmTrovaScadenze", " Trova appuntamenti in archivio"},
        {"TfrmStampaScadenza", " Stampa scheda"},
        {"TfrmStartup", " Anteprima di stampa"},
    };
    QStringList expectedOrder;
    // The order is taken from the table itself, so class names and captions cannot drift apart.
    for (const auto &screen : described)
        expectedOrder << QString::fromLatin1(screen.className);
    // Only the login screen is made at start-up; asked for all, the others are made in the order.
    QCOMPARE(Screens::creationOrder(), QStringList{QStringLiteral("TfrmPassword")});
    // This call is what makes the other screens, so the order is compared once before it and once
    // after.
    const QList<QWidget *> screens = Screens::all();
    QCOMPARE(Screens::creationOrder(), expectedOrder);

    QCOMPARE(screens.size(), 30);
    for (int i = 0; i < screens.size(); ++i) {
        const QString caption = screens[i]->windowTitle();
        if (!described[i].caption) {
            // " Cucivo - " is 10 characters long, so a longer caption has a title, and the
            // character at index 10 is its first. The length is checked before that character is
            // read.
            QVERIFY2(caption.startsWith(" Cucivo - ") && caption.size() > 10, qPrintable(caption));
            QVERIFY2(caption.at(10) != u' ', qPrintable(caption));
        } else {
            QCOMPARE(caption, QString::fromUtf8(described[i].caption));
        }
    }
    // Index 5 is TfrmSplash, one of the two with a null caption in the table.
    QVERIFY(screens.at(5)->windowTitle().contains("Cucivo Software"));

    // Creating again changes nothing: each screen exists once.
    Screens::createAll();
    QCOMPARE(Screens::all().size(), 30);
}

void TestScreens::noneVisibleAtStart()
{
    for (QWidget *screen : Screens::all())
        QVERIFY2(!screen->isVisible(), screen->metaObject()->className());
}

void TestScreens::longLivedScreens()
{
    const QList<QWidget *> screens = Screens::all();
    // Ties each accessor to its place in the list, for example the agenda to 16. The casts give
    // both sides of QCOMPARE the same type.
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
    // The index is the place in Screens::all(), counted from 0.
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
    QCOMPARE(Screen::clientSize(screen), size);
    // Equal minimum and maximum are what keeps the window from being resized.
    QCOMPARE(screen->minimumSize(), screen->maximumSize());
    // No title-bar buttons: the frame is the program's own.
    QVERIFY(screen->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(TitleFrame::of(screen));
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
    // The panel keeps its size of 994 by 692 although the window around it is maximized.
    QCOMPARE(panel->size(), QSize(994, 692));
    // Closing the area has to bring up the launcher, which this test never shows itself.
    QVERIFY(area->close());
    QVERIFY(!area->isVisible());
    QVERIFY(launcher->isVisible());
    // Hidden again so that the next row cannot pass on a launcher left visible by this one.
    launcher->hide();
}

namespace {
// Looks for the name among the files mapped into this process. It relies on Linux's /proc; where
// that cannot be opened the answer is false.
bool libraryLoaded(const char *name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}
}

void TestScreens::madeOnFirstUse()
{
    // The earlier slots have made all the screens, so a restart is needed to see the start-up
    // state again.
    Wiring::stop();
    Wiring::start();
    // Before the login window is painted: the login screen alone, and no media back end.
    QCOMPARE(Screens::creationOrder(), QStringList{QStringLiteral("TfrmPassword")});
    QVERIFY(!libraryLoaded("libQt6Multimedia"));

    // Asking for the launcher is enough to make it, which is why it stands second in the list
    // below.
    TfrmAvvio *launcher = Screens::avvio();
    QVERIFY(launcher);
    Screen::showWorking(launcher);
    QVERIFY(QTest::qWaitForWindowExposed(launcher));
    const QStringList withCard{QStringLiteral("TfrmPassword"), QStringLiteral("TfrmAvvio"),
                               QStringLiteral("TfrmClienti")};
    // The second round is the real check for reuse: a card made again would add a fourth name to
    // the creation order.
    for (int opening = 0; opening < 2; ++opening) {
        // The launcher's client picture makes the card the first time and shows the same one after.
        QWidget *picture = launcher->findChild<QWidget *>(QStringLiteral("imgApp01"));
        QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
        QCOMPARE(Screens::creationOrder(), withCard);
        QWidget *card = Screens::clienti();
        QVERIFY(card->isVisible());
        QVERIFY(!launcher->isVisible());
        // Closing the card brings the launcher back, and the next round needs it visible to click
        // the picture.
        QVERIFY(card->close());
        QVERIFY(launcher->isVisible());
    }
    launcher->hide();
}

// The test class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
