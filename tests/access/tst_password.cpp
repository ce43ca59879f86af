/*
 * Drives the login window with keys and clicks, then checks which window is visible and which
 * message was logged. Before each test init makes a new program folder, empties the message log
 * and shows the login with an empty field; cleanup hides the windows before the folder goes. The
 * windows come from Screens and outlive a single test, so text or visibility left behind has to be
 * reset. A typical test stores a password, types one, and expects either the avvio screen or,
 * through expectRefused, one message with the login still open.
 */
#include "access/CambiaPassword.h"
#include "access/Password.h"
#include "access/PasswordStore.h"
#include "platform/Messages.h"
#include "shell/Avvio.h"
#include "app/Screens.h"
#include "app/Wiring.h"
#include "archive/Modules.h"

#include "ScreenTestSupport.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// The field that has the focus within its window: offscreen, which window is the
// active one depends on timing, not on the screen under test.
bool hasFocus(QWidget *field)
{
    return field->window()->focusWidget() == field;
}

}

class TestPassword : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void opensWithOkDisabledAndFocusInField();
    // Early: nothing before it has checked a password or written a workbook.
    void loginShowsWithoutTheHashingOrWorkbookLibrary();
    void okFollowsTrimmedText_data();
    void okFollowsTrimmedText();
    void enterWithBlankFieldDoesNothing();
    void comparison_data();
    void comparison();
    void okButtonLogsIn();
    void retriesBehaveAsTheFirst();
    void missingStoreRefusesEveryPassword();
    void unreadableStoreAsksToReinstall();
    void cambiaPasswordSwapsScreens();
    void esciEndsTheApplication();
    void hashingLibraryMissingLetsNoOneIn();

private:
    TfrmPassword *login() const { return Screens::password(); }
    // These object names must match the ones the login window sets, since findChild returns null
    // for a name it does not know.
    QLineEdit *field() const { return login()->findChild<QLineEdit *>("txtPassword"); }
    QPushButton *ok() const { return login()->findChild<QPushButton *>("cmdOK"); }
    void showLogin();
    void storePassword(const QString &password) { PasswordStore::setPassword(password); }
    void expectRefused(const QString &message);

    std::unique_ptr<TempProgramFolder> m_folder;
};

void TestPassword::initTestCase()
{
    Messages::setTestMode(true);
    Wiring::start();
}

void TestPassword::cleanupTestCase()
{
    Wiring::stop();
}

void TestPassword::init()
{
    m_folder = std::make_unique<TempProgramFolder>();
    Messages::clearLog();
    showLogin();
}

void TestPassword::cleanup()
{
    // A failed check leaves the test function at once, so the override is undone here, where it
    // also happens after a failure. Otherwise the following tests would still look for libraries
    // in the wrong folder.
    Modules::setFolderOverride(QString());
    for (QWidget *w : Screens::all())
        w->hide();
    m_folder.reset();
}

void TestPassword::showLogin()
{
    for (QWidget *w : Screens::all())
        w->hide();
    // The field is the same object in the next test; enterWithBlankFieldDoesNothing, for one,
    // leaves three blanks in it.
    field()->clear();
    login()->show();
    QVERIFY(QTest::qWaitForWindowActive(login()));
}

void TestPassword::expectRefused(const QString &message)
{
    // Exactly one message is expected, so the log must be empty before the attempt. A failed check
    // returns only from this helper, not from the test that called it; the size is checked first
    // so that first() has an entry to read.
    QCOMPARE(Messages::log().size(), 1);
    QCOMPARE(Messages::log().first().kind, Messages::Kind::Plain);
    QCOMPARE(Messages::log().first().text, message);
    QVERIFY(login()->isVisible());
    QVERIFY(!Screens::avvio()->isVisible());
}

void TestPassword::opensWithOkDisabledAndFocusInField()
{
    QVERIFY(!ok()->isEnabled());
    QVERIFY(hasFocus(field()));
    QCOMPARE(field()->echoMode(), QLineEdit::Password);
    QVERIFY(login()->findChild<QWidget *>("effPassword")->isVisible());
    // The nine characters are the leading blank, the six letters, a blank and the dash; what
    // follows in the title is left open.
    QCOMPARE(login()->windowTitle().left(9), QStringLiteral(" Cucivo -"));
}

void TestPassword::okFollowsTrimmedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("blanks") << "    " << false;
    QTest::newRow("a letter") << "x" << true;
    QTest::newRow("letter among blanks") << "  x  " << true;
}

void TestPassword::okFollowsTrimmedText()
{
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    QTest::keyClicks(field(), typed);
    QCOMPARE(ok()->isEnabled(), enabled);
    // Deleting what was typed takes it back to disabled.
    for (int i = 0; i < typed.size(); ++i)
        QTest::keyClick(field(), Qt::Key_Backspace);
    // For "  x  " five backspaces are sent. The button must end up disabled again, just as it was
    // for the empty field at the start.
    QVERIFY(!ok()->isEnabled());
}

void TestPassword::enterWithBlankFieldDoesNothing()
{
    // With a valid store in place, the silence below can only come from the blank field, not from
    // a missing password.
    storePassword("CUCIVO");
    QTest::keyClicks(field(), "   ");
    QTest::keyClick(field(), Qt::Key_Return);
    QVERIFY(Messages::log().isEmpty());
    QVERIFY(login()->isVisible());
    QVERIFY(hasFocus(field())); // Enter never moves the focus
    QCOMPARE(field()->text(), QStringLiteral("   "));
}

void TestPassword::comparison_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("match");
    QTest::newRow("exact") << "CUCIVO"
                           << "CUCIVO" << true;
    QTest::newRow("lower case") << "CUCIVO"
                                << "cucivo" << true;
    QTest::newRow("mixed case, blanks around") << "CUCIVO"
                                               << "   cuCivO  " << true;
    QTest::newRow("inner blank counts") << "CUCIVO"
                                        << "CUC IVO" << false;
    QTest::newRow("one letter more") << "CUCIVO"
                                     << "CUCIVOX" << false;
    QTest::newRow("prefix") << "CUCIVO"
                            << "CUCIV" << false;
    // Here the È is typed exactly as stored and only the plain letters differ in case. In the next
    // row è stands against È and is refused, so the comparison folds unaccented letters but not
    // this accented one.
    QTest::newRow("accented upper") << "PERÈ"
                                    << "perÈ" << true;
    QTest::newRow("accented not folded") << "PERÈ"
                                         << "PERè" << false;
    QTest::newRow("digits and signs") << "SARTO-2024!"
                                      << "sarto-2024!" << true;
}

void TestPassword::comparison()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, match);
    storePassword(stored);
    typeInto(field(), typed);
    QTest::keyClick(field(), Qt::Key_Return);
    if (match) {
        QVERIFY(Messages::log().isEmpty());
        QVERIFY(Screens::avvio()->isVisible());
        QVERIFY(!login()->isVisible());
    } else {
        expectRefused(TfrmPassword::wrongPassword);
        QVERIFY(field()->text().isEmpty());
        QVERIFY(!ok()->isEnabled());
        QVERIFY(hasFocus(field()));
    }
}

void TestPassword::okButtonLogsIn()
{
    storePassword("CUCIVO");
    QTest::keyClicks(field(), "Cucivo");
    QTest::mouseClick(ok(), Qt::LeftButton);
    QVERIFY(Messages::log().isEmpty());
    QVERIFY(Screens::avvio()->isVisible());
    QVERIFY(!login()->isVisible());
}

void TestPassword::retriesBehaveAsTheFirst()
{
    storePassword("CUCIVO");
    // Four refusals in a row show that there is no count of attempts that locks the login. The log
    // is cleared each time because expectRefused wants exactly one message.
    for (int attempt = 1; attempt <= 4; ++attempt) {
        Messages::clearLog();
        QTest::keyClicks(field(), "sbagliata");
        QVERIFY(ok()->isEnabled());
        QTest::mouseClick(ok(), Qt::LeftButton);
        expectRefused(TfrmPassword::wrongPassword);
        QVERIFY(field()->text().isEmpty());
        QVERIFY(!ok()->isEnabled());
        QVERIFY(hasFocus(field()));
        // Enter on the emptied field reaches nothing.
        QTest::keyClick(field(), Qt::Key_Return);
        QCOMPARE(Messages::log().size(), 1);
    }
    Messages::clearLog();
    QTest::keyClicks(field(), "cucivo");
    // Key_Enter is the key on the numeric pad; the other tests use Key_Return, and both must log
    // in.
    QTest::keyClick(field(), Qt::Key_Enter);
    QVERIFY(Messages::log().isEmpty());
    QVERIFY(Screens::avvio()->isVisible());
}

void TestPassword::missingStoreRefusesEveryPassword()
{
    // init has just made an empty folder, so there is no store at all. The user gets the same
    // message as for a wrong password.
    QTest::keyClicks(field(), "CUCIVO");
    QTest::keyClick(field(), Qt::Key_Return);
    expectRefused(TfrmPassword::wrongPassword);
}

void TestPassword::unreadableStoreAsksToReinstall()
{
    // A value that is neither a hash nor hexadecimal.
    m_folder->writeFile("unins000.dll", "[Accesso]\r\nValore=ZZ\r\n");
    QTest::keyClicks(field(), "CUCIVO");
    QTest::keyClick(field(), Qt::Key_Return);
    expectRefused(TfrmPassword::readError);
    // A failed read must not rewrite or repair the store.
    QCOMPARE(m_folder->readFile("unins000.dll"), QByteArray("[Accesso]\r\nValore=ZZ\r\n"));
}

void TestPassword::cambiaPasswordSwapsScreens()
{
    QTest::mouseClick(login()->findChild<QPushButton *>("btnCambiaPassword"), Qt::LeftButton);
    QVERIFY(Screens::cambiaPassword()->isVisible());
    QVERIFY(!login()->isVisible());
}

void TestPassword::esciEndsTheApplication()
{
    QCOMPARE(exitCodeOf([this] { QTest::mouseClick(login()->findChild<QPushButton *>("cmdEsci"), Qt::LeftButton); }),
             0);
    QVERIFY(!login()->isVisible());
    QVERIFY(Messages::log().isEmpty());
}

void TestPassword::loginShowsWithoutTheHashingOrWorkbookLibrary()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    // This library is certainly loaded, so finding it proves that the map was read properly.
    // Without it an empty read would make the two absence checks below pass.
    QVERIFY(mapped.contains("libQt6Widgets"));
    QVERIFY(!mapped.contains("libsodium"));
    QVERIFY(!mapped.contains("libxlsxwriter"));
}

void TestPassword::hashingLibraryMissingLetsNoOneIn()
{
    // The store is written before the override is set, so the refusal below comes from checking
    // the password and not from a missing store.
    storePassword("CUCIVO");
    const QByteArray store = m_folder->readFile("unins000.dll");
    QTemporaryDir noModules;
    Modules::setFolderOverride(noModules.path());
    QTest::keyClicks(field(), "CUCIVO");
    QTest::keyClick(field(), Qt::Key_Return);
    // The message is written out in full, so this test also fixes its wording.
    expectRefused(QStringLiteral("Attenzione: si è verificato un errore durante la procedura di lettura della "
                                 "password. Si consiglia di reinstallare il software."));
    QCOMPARE(m_folder->readFile("unins000.dll"), store);
    // Once the library can be loaded again the same password opens.
    Modules::setFolderOverride(QString());
    Messages::clearLog();
    clickInto(field());
    // Select all first: the new text then replaces whatever the failed attempt left in the field,
    // and the test need not know whether it was emptied.
    QTest::keyClick(field(), Qt::Key_A, Qt::ControlModifier);
    typeHere(field(), "cucivo");
    QTest::mouseClick(ok(), Qt::LeftButton);
    QVERIFY(Messages::log().isEmpty());
    QVERIFY(Screens::avvio()->isVisible());
}

QTEST_MAIN(TestPassword)
#include "tst_password.moc"
