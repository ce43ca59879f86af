/*
 * Drives the program's launcher window with real mouse clicks and checks what each picture or
 * button leads to: a screen that takes its place, a modal window, the web site or the end of the
 * program. The whole program is wired up once and shared by the tests, so init() brings the
 * launcher back and empties the message and address records before each one. Messages and web
 * addresses are recorded instead of shown. Modal windows are answered by a watcher set up before
 * the click, and tests that end the program run inside a real event loop.
 */
#include "shell/Avvio.h"

#include "InstallSettings.h"
#include "agenda/Agenda.h"
#include "clients/Clienti.h"
#include "widgets/Picture.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "widgets/Guida.h"
#include "shell/HelpTexts.h"
#include "shell/Info.h"
#include "app/Screens.h"
#include "app/Wiring.h"
#include "shell/Splash.h"

#include "ScreenTestSupport.h"
#include "TestSupport.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

// The tests share one launcher, so each may start with it hidden or still up from the test before.
class TestAvvio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void layout();
    void picturesShowTheHandCursor();
    void appsShowTheirScreenAndHideTheLauncher_data();
    void appsShowTheirScreenAndHideTheLauncher();
    void companionsOpenModallyAndAreDestroyed_data();
    void companionsOpenModallyAndAreDestroyed();
    void helpIsRebuiltOnEveryPress();
    void overallHelpParagraphs();
    void siteOpensTheMakersAddress();
    void exitEndsAtOnce();
    void closingTheLauncherEndsTheApplication();

private:
    // The launcher belongs to the program and not to the test, and is used between Wiring::start()
    // and Wiring::stop().
    TfrmAvvio *launcher() const { return Screens::avvio(); }
    void click(const char *name);

    // A member of the test object, so it is there before the program is wired up and lasts until
    // after it is taken down.
    TempProgramFolder m_folder;
};

void TestAvvio::initTestCase()
{
    // Both modes go on before the start, so that a message raised during it is logged and does not
    // wait for a click.
    Messages::setTestMode(true);
    Shell::setTestMode(true);
    Wiring::start();
}

void TestAvvio::cleanupTestCase()
{
    Wiring::stop();
}

void TestAvvio::init()
{
    // The launcher stays up between tests where it was not hidden: mapping it again
    // costs a round trip through the window manager, which a busy desktop can delay
    // well past a few seconds, so its exposure is waited for with a wide bound.
    for (QWidget *w : Screens::all())
        if (w != launcher())
            w->hide();
    // Tests that open an application screen or close the launcher leave it hidden. Only then, or
    // when it has lost its maximised state, is it shown again.
    if (!launcher()->isVisible() || !(launcher()->windowState() & Qt::WindowMaximized))
        launcher()->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(launcher(), 60000));
    // Emptied last, so that nothing recorded while the windows were put in order counts against
    // the test.
    Messages::clearLog();
    Shell::clearOpened();
}

// Finds the control by its object name and clicks its middle, so the press takes the same path as
// a user's.
void TestAvvio::click(const char *name)
{
    QWidget *picture = launcher()->findChild<QWidget *>(name);
    // A failure here is recorded but leaves only this function; the calling test goes on to its
    // own checks.
    QVERIFY2(picture, name);
    QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
}

// The window is maximised, yet the panels and pictures keep fixed sizes whatever the size of the
// desktop.
void TestAvvio::layout()
{
    QVERIFY(launcher()->windowState() & Qt::WindowMaximized);
    QWidget *panel = launcher()->findChild<QWidget *>("panContainer");
    QCOMPARE(panel->size(), QSize(995, 692));
    QCOMPARE(launcher()->findChild<QWidget *>("imgApp01")->size(), QSize(368, 368));
    QCOMPARE(launcher()->findChild<QWidget *>("btnApp02")->size(), QSize(395, 53));
    QCOMPARE(launcher()->findChild<QWidget *>("panApp01")->size(), QSize(490, 472));
    QCOMPARE(launcher()->findChild<QWidget *>("panTitolo")->size(), QSize(986, 120));
    QCOMPARE(launcher()->findChild<QWidget *>("panPiede")->size(), QSize(986, 80));
}

void TestAvvio::picturesShowTheHandCursor()
{
    for (const char *name : {"imgApp01", "btnApp01", "imgApp02", "btnApp02", "imgInfo", "imgCopyright", "imgGuida",
                             "imgSito", "imgEsci"}) {
        // The search goes by type as well as by name, so a control that is not a PictureButton
        // counts as missing.
        auto *picture = launcher()->findChild<PictureButton *>(name);
        QVERIFY2(picture, name);
        QCOMPARE(picture->cursor().shape(), Qt::PointingHandCursor);
        // A button whose image did not load would still have its cursor and its size, so the
        // picture is checked by itself.
        QVERIFY2(picture->hasPicture(), name);
    }
}

void TestAvvio::appsShowTheirScreenAndHideTheLauncher_data()
{
    QTest::addColumn<QByteArray>("control");
    // A position in Screens::all(). The picture and the button of one application lead to the same
    // screen, 6 for the clients and 16 for the agenda, so a change in the order of that list must
    // be followed here.
    QTest::addColumn<int>("screen");
    QTest::newRow("client picture") << QByteArray("imgApp01") << 6;
    QTest::newRow("client button") << QByteArray("btnApp01") << 6;
    QTest::newRow("agenda picture") << QByteArray("imgApp02") << 16;
    QTest::newRow("agenda button") << QByteArray("btnApp02") << 16;
}

void TestAvvio::appsShowTheirScreenAndHideTheLauncher()
{
    QFETCH(QByteArray, control);
    QFETCH(int, screen);
    click(control.constData());
    QWidget *area = Screens::all().at(screen);
    QVERIFY(area->isVisible());
    QVERIFY(area->windowState() & Qt::WindowMaximized);
    // The launcher gives way to the screen, so the two are not up together.
    QVERIFY(!launcher()->isVisible());
    QVERIFY(Messages::log().isEmpty());
    area->hide();
}

void TestAvvio::companionsOpenModallyAndAreDestroyed_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QByteArray>("className");
    QTest::newRow("information") << QByteArray("imgInfo") << QByteArray("TfrmInfo");
    QTest::newRow("credits") << QByteArray("imgCopyright") << QByteArray("TfrmSplash");
    QTest::newRow("help") << QByteArray("imgGuida") << QByteArray("TfrmGuida");
}

void TestAvvio::companionsOpenModallyAndAreDestroyed()
{
    QFETCH(QByteArray, control);
    QFETCH(QByteArray, className);
    // A QPointer turns null when its window is destroyed, which a plain pointer could not show.
    QPointer<QWidget> seen;
    QWidget *owner = nullptr;
    QByteArray seenClass;
    // Must exist before the click: the click does not return until the modal window has closed, so
    // the window is examined and closed from in here.
    const AnswerNextModal answer([&](QWidget *modal) {
        seen = modal;
        seenClass = modal->metaObject()->className();
        owner = modal->parentWidget();
        QTest::mouseClick(modal->findChild<QPushButton *>("cmdChiudi"), Qt::LeftButton);
    });
    click(control.constData());
    // Checked before the null test below, because the pointer would also be null if no window had
    // opened.
    QCOMPARE(seenClass, className);
    QVERIFY(seen.isNull()); // closed and destroyed
    QCOMPARE(owner, launcher());
    QVERIFY(launcher()->isVisible());
    // A window that was only hidden would still be a child of the launcher and would pile up with
    // each press.
    QVERIFY(launcher()->findChildren<QDialog *>().isEmpty());
    QVERIFY(Shell::opened().isEmpty());
}

void TestAvvio::helpIsRebuiltOnEveryPress()
{
    // Collects the window of each press. It lives outside the loop so that both can be checked at
    // the end.
    QList<QPointer<QWidget>> opened;
    for (int press = 0; press < 2; ++press) {
        QString title, text;
        QString windowClass;
        const AnswerNextModal answer([&](QWidget *modal) {
            opened.append(modal);
            windowClass = QString::fromLatin1(modal->metaObject()->className());
            title = modal->findChild<QLabel *>("lblTitolo")->text();
            text = modal->findChild<QPlainTextEdit *>("txtGuida")->toPlainText();
            QTest::mouseClick(modal->findChild<QPushButton *>("cmdChiudi"), Qt::LeftButton);
        });
        click("imgGuida");
        QCOMPARE(windowClass, QStringLiteral("TfrmGuida"));
        QCOMPARE(title, QStringLiteral("Uno sguardo a Cucivo"));
        // The text box gives its lines back with plain line feeds, so paragraphs are split at two
        // of them here, while the source text in overallHelpParagraphs uses carriage returns as
        // well.
        const QStringList shown = text.split(QStringLiteral("\n\n"));
        QCOMPARE(shown.size(), 36);
        QCOMPARE(shown, HelpTexts::overallParagraphs());
    }
    // Each press brought a window of its own, and neither outlived its closing.
    QCOMPARE(opened.size(), 2);
    QVERIFY(opened[0].isNull() && opened[1].isNull());
    QVERIFY(launcher()->findChildren<TfrmGuida *>().isEmpty());
    QVERIFY(launcher()->isVisible());
}

void TestAvvio::overallHelpParagraphs()
{
    const QString help = HelpTexts::overall();
    const QStringList paragraphs = help.split(QStringLiteral("\r\n\r\n"));
    QCOMPARE(paragraphs.size(), 36);
    // A line end at the close of the text would print as an empty line after the last paragraph.
    QVERIFY(!help.endsWith(u'\n'));
    for (const QString &p : paragraphs) {
        QVERIFY(!p.trimmed().isEmpty());
        // After the split no line break may be left, so a single one inside a paragraph, or three
        // in a row, is caught here.
        QVERIFY2(!p.contains(u'\r') && !p.contains(u'\n'), qPrintable(p));
    }
    // Paragraph 35 names the installation's first-access password, without quotes.
    const QString access = paragraphs.at(34);
    const QString firstAccess = QString::fromUtf8(InstallSettings::firstAccessPassword);
    // The blanks on both sides show that it stands as a word by itself, with no punctuation that a
    // reader might type along with it.
    QVERIFY(access.contains(QLatin1Char(' ') + firstAccess + QLatin1Char(' ')));
    QVERIFY(!access.contains(QLatin1Char('"') + firstAccess));
    // Only that paragraph tells the password.
    QCOMPARE(help.count(firstAccess), 1);
    // The printed guide's chapters take every paragraph once, in order.
    qsizetype next = 0;
    for (const HelpTexts::Section &section : HelpTexts::overallSections()) {
        // next is the number of paragraphs taken so far. A chapter of 5 that starts at 0 must be
        // followed by one that starts at 5; a gap or an overlap breaks the match.
        QCOMPARE(section.first, next);
        next += section.count;
    }
    // The chapters together reach the last paragraph, so none is left out at the end.
    QCOMPARE(next, 36);
}

void TestAvvio::siteOpensTheMakersAddress()
{
    click("imgSito");
    // In test mode the address is recorded and no browser opens.
    QCOMPARE(Shell::opened(), QStringList{QStringLiteral("https://www.cucivo.it")});
    QVERIFY(launcher()->isVisible());
    QVERIFY(Messages::log().isEmpty());
}

void TestAvvio::exitEndsAtOnce()
{
    // The click runs inside the event loop, because a request to quit has no effect before the
    // loop has started. If the program did not end, the loop would stop after three seconds with
    // -1.
    QCOMPARE(exitCodeOf([this] { click("imgEsci"); }), 0);
    QVERIFY(Messages::log().isEmpty()); // nothing asked
}

void TestAvvio::closingTheLauncherEndsTheApplication()
{
    // Closing the window as its frame would must end the program just as the exit picture does,
    // with code 0 and no question.
    QCOMPARE(exitCodeOf([this] { launcher()->close(); }), 0);
    QVERIFY(!launcher()->isVisible());
    QVERIFY(Messages::log().isEmpty());
}

// The launcher and its pictures are widgets, so the test runs under a full QApplication.
QTEST_MAIN(TestAvvio)
#include "tst_avvio.moc"
