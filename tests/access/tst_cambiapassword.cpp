/*
 * Drives the password change screen with simulated keys and clicks, against a real store file in a
 * temporary folder. Before each test the store is set to CUCIVO and the screen is opened through
 * the login screen, with the message log cleared last. The tests then fill the three fields, press
 * a button and judge the outcome by the logged message, the focus, the visible screen and the
 * bytes of the store. The screens outlive the single test, so both init and cleanup hide them.
 */
#include "access/CambiaPassword.h"
#include "access/Password.h"
#include "access/PasswordStore.h"
#include "archive/FileCalls.h"
#include "platform/Messages.h"
#include "app/Screens.h"
#include "app/Wiring.h"
#include "shell/Avvio.h"

#include "TestSupport.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {
// The field that has the focus within its window: offscreen, which window is the
// active one depends on timing, not on the screen under test.
bool hasFocus(QWidget *field)
{
    return field->window()->focusWidget() == field;
}

// Files of this process cannot grow beyond `bytes` while it lives: a real write
// failure, whoever runs the test (permissions do not stop root).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default this signal ends the process. Once it is ignored, a write past the limit
        // fails with an error that the program can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // The soft limit alone is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old{};
};
}

class TestCambiaPassword : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void opensEmptyWithFocusInOldField();
    void okNeedsAllThreeFields_data();
    void okNeedsAllThreeFields();
    void enterWalksTheFieldsAndNeverPressesOk();
    void wrongOldPassword();
    void newPasswordNotConfirmed_data();
    void newPasswordNotConfirmed();
    void successStoresTheNewPassword();
    void acceptsWhatTheOldStoreCouldNotHold();
    void storeWriteFailure();
    void failedChangeKeepsTheOldPassword_data();
    void failedChangeKeepsTheOldPassword();
    void unreadableStore();
    void chiudiReturnsToAnEmptyLogin();

private:
    QWidget *screen() const { return static_cast<QWidget *>(Screens::cambiaPassword()); }
    // Fields and buttons are found by object name, so renaming one in the screen breaks the tests
    // at run time, not when compiling.
    QLineEdit *edit(const char *name) const { return screen()->findChild<QLineEdit *>(name); }
    QPushButton *button(const char *name) const { return screen()->findChild<QPushButton *>(name); }
    QLineEdit *loginField() const
    {
        return static_cast<QWidget *>(Screens::password())->findChild<QLineEdit *>("txtPassword");
    }
    void fill(const QString &old, const QString &fresh, const QString &confirm);
    void expectMessage(const QString &text);
    void expectLoginWithEmptyField();

    std::unique_ptr<TempProgramFolder> m_folder;
};

// Runs once for the whole class, which is why state left in the screens can reach the next test
// unless init and the screen itself reset it.
void TestCambiaPassword::initTestCase()
{
    Messages::setTestMode(true);
    Wiring::start();
}

void TestCambiaPassword::cleanupTestCase()
{
    Wiring::stop();
}

void TestCambiaPassword::init()
{
    // The folder comes before setPassword, which takes no path and writes its store there.
    m_folder = std::make_unique<TempProgramFolder>();
    PasswordStore::setPassword("CUCIVO");
    for (QWidget *w : Screens::all())
        w->hide();
    // Reached the only way there is: from the login screen.
    QWidget *login = static_cast<QWidget *>(Screens::password());
    login->show();
    // Leaves text in the login field, so that finding it empty later proves that the program
    // cleared it.
    QTest::keyClicks(loginField(), "qualcosa");
    QTest::mouseClick(login->findChild<QPushButton *>("btnCambiaPassword"), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowActive(screen()));
    // Cleared after the screen is open, so expectMessage can count from zero.
    Messages::clearLog();
}

void TestCambiaPassword::cleanup()
{
    for (QWidget *w : Screens::all())
        w->hide();
    m_folder.reset();
}

// Key clicks add to what a field already holds, so this gives the exact texts only when the fields
// start empty.
void TestCambiaPassword::fill(const QString &old, const QString &fresh, const QString &confirm)
{
    QTest::keyClicks(edit("txtPasswordOld"), old);
    QTest::keyClicks(edit("txtPasswordNew"), fresh);
    QTest::keyClicks(edit("txtConferma"), confirm);
}

// Expects exactly one message since the log was last cleared. A failed comparison leaves this
// helper but not the calling test, which goes on to its next line; the test is still reported as
// failed.
void TestCambiaPassword::expectMessage(const QString &text)
{
    QCOMPARE(Messages::log().size(), 1);
    QCOMPARE(Messages::log().first().kind, Messages::Kind::Plain);
    QCOMPARE(Messages::log().first().text, text);
}

// Describes the state after leaving the screen by success or by cmdEsci: the login is back, empty
// and focused. Its OK button is disabled.
void TestCambiaPassword::expectLoginWithEmptyField()
{
    QWidget *login = static_cast<QWidget *>(Screens::password());
    QVERIFY(!screen()->isVisible());
    QVERIFY(login->isVisible());
    QVERIFY(loginField()->text().isEmpty());
    // Activation arrives through the event loop, so it is waited for before the focus is checked.
    QVERIFY(QTest::qWaitForWindowActive(login));
    QVERIFY(hasFocus(loginField()));
    QVERIFY(!login->findChild<QPushButton *>("cmdOK")->isEnabled());
}

void TestCambiaPassword::opensEmptyWithFocusInOldField()
{
    QVERIFY(!Screens::password()->isVisible());
    QCOMPARE(screen()->windowTitle(), QStringLiteral(" Cambia password"));
    for (const char *name : {"txtPasswordOld", "txtPasswordNew", "txtConferma"}) {
        QVERIFY(edit(name)->text().isEmpty());
        QCOMPARE(edit(name)->echoMode(), QLineEdit::Password);
    }
    QVERIFY(hasFocus(edit("txtPasswordOld")));
    // The marker beside the focused field is the visible one.
    QVERIFY(screen()->findChild<QWidget *>("effPasswordOld")->isVisible());
    QVERIFY(!screen()->findChild<QWidget *>("effPasswordNew")->isVisible());
    QVERIFY(!button("cmdOK")->isEnabled());

    // What was typed last time is gone when the screen opens again.
    fill("a", "b", "c");
    QTest::mouseClick(button("cmdEsci"), Qt::LeftButton);
    // Shown directly, without passing through the login, so the emptying has to come from the
    // screen itself.
    screen()->show();
    for (const char *name : {"txtPasswordOld", "txtPasswordNew", "txtConferma"})
        QVERIFY(edit(name)->text().isEmpty());
    QVERIFY(!button("cmdOK")->isEnabled());
}

// One row has all three texts, and each of the others spoils a different field. The confirmation
// need not equal the new password for OK to be enabled: "b" and "c" will do, since the comparison
// waits for the click.
void TestCambiaPassword::okNeedsAllThreeFields_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("all three") << "a"
                               << "b"
                               << "c" << true;
    QTest::newRow("old missing") << ""
                                 << "b"
                                 << "c" << false;
    // Three blanks count as no password, although the field is not empty.
    QTest::newRow("new blank") << "a"
                               << "   "
                               << "c" << false;
    QTest::newRow("confirmation missing") << "a"
                                          << "b"
                                          << "" << false;
}

void TestCambiaPassword::okNeedsAllThreeFields()
{
    QFETCH(QString, old);
    QFETCH(QString, fresh);
    QFETCH(QString, confirm);
    QFETCH(bool, enabled);
    fill(old, fresh, confirm);
    QCOMPARE(button("cmdOK")->isEnabled(), enabled);
}

void TestCambiaPassword::enterWalksTheFieldsAndNeverPressesOk()
{
    const QByteArray before = m_folder->readFile("unins000.dll");
    // These entries would make a valid change, so an Enter that pressed OK would show up as a
    // message and as changed store bytes.
    fill("cucivo", "nuova", "nuova");
    edit("txtPasswordOld")->setFocus();
    QTest::keyClick(edit("txtPasswordOld"), Qt::Key_Return);
    QVERIFY(hasFocus(edit("txtPasswordNew")));
    QTest::keyClick(edit("txtPasswordNew"), Qt::Key_Return);
    QVERIFY(hasFocus(edit("txtConferma")));
    // Enter in the last field wraps round to the first.
    QTest::keyClick(edit("txtConferma"), Qt::Key_Return);
    QVERIFY(hasFocus(edit("txtPasswordOld")));
    QVERIFY(Messages::log().isEmpty());
    QVERIFY(screen()->isVisible());
    QCOMPARE(m_folder->readFile("unins000.dll"), before);
}

void TestCambiaPassword::wrongOldPassword()
{
    // The bytes are compared, not just the password: the hash is salted, so even writing the same
    // password again would be noticed.
    const QByteArray before = m_folder->readFile("unins000.dll");
    fill("vecchia", "nuova", "nuova");
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    expectMessage(TfrmCambiaPassword::wrongOldPassword);
    QVERIFY(edit("txtPasswordOld")->text().isEmpty());
    QVERIFY(hasFocus(edit("txtPasswordOld")));
    // Follows from the old field having been emptied; the two new entries alone do not enable OK.
    QVERIFY(!button("cmdOK")->isEnabled());
    QVERIFY(screen()->isVisible());
    QCOMPARE(m_folder->readFile("unins000.dll"), before);
}

void TestCambiaPassword::newPasswordNotConfirmed_data()
{
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("confirm");
    // The stored password ignores the case of these letters, but the confirmation has to repeat
    // it: "abc" against "ABC" is refused.
    QTest::newRow("case differs") << "abc"
                                  << "ABC";
    QTest::newRow("different words") << "filo"
                                     << "ago";
}

void TestCambiaPassword::newPasswordNotConfirmed()
{
    QFETCH(QString, fresh);
    QFETCH(QString, confirm);
    const QByteArray before = m_folder->readFile("unins000.dll");
    // The old password passes in lower case with blanks around it, so the refusal can come only
    // from the confirmation.
    fill(" cucivo ", fresh, confirm);
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    expectMessage(TfrmCambiaPassword::notConfirmed);
    QVERIFY(edit("txtPasswordNew")->text().isEmpty());
    QVERIFY(edit("txtConferma")->text().isEmpty());
    // The text is still there with its blanks, so the user has to retype just the two new fields.
    QCOMPARE(edit("txtPasswordOld")->text(), QStringLiteral(" cucivo "));
    QVERIFY(hasFocus(edit("txtPasswordNew")));
    QVERIFY(screen()->isVisible());
    QCOMPARE(m_folder->readFile("unins000.dll"), before);
}

// Follows a change through to its use: the new password is stored, the old one stops matching, and
// the login accepts the new one in yet another mix of cases.
void TestCambiaPassword::successStoresTheNewPassword()
{
    // Blanks around the confirmation do not count; the stored form is upper case.
    fill("CuCiVo", "  ago e filo", "ago e filo  ");
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    expectMessage(TfrmCambiaPassword::changed);
    expectLoginWithEmptyField();
    QVERIFY(PasswordStore::matches("AGO E FILO"));
    QVERIFY(PasswordStore::matches("ago e filo"));
    QVERIFY(!PasswordStore::matches("CUCIVO"));

    // The new password is the one the login screen wants from now on.
    Messages::clearLog();
    QTest::keyClicks(loginField(), "Ago e Filo");
    QTest::keyClick(loginField(), Qt::Key_Return);
    QVERIFY(Messages::log().isEmpty());
    QVERIFY(Screens::avvio()->isVisible());
}

void TestCambiaPassword::acceptsWhatTheOldStoreCouldNotHold()
{
    // Longer than 255 characters and beyond Latin-1: a hash holds it all.
    const QString longest = QString(300, u'x') + QStringLiteral("€");
    QTest::keyClicks(edit("txtPasswordOld"), "cucivo");
    // A length limit on the field would cut this text of 301 characters, and the match against the
    // whole of it below would fail.
    edit("txtPasswordNew")->setText(longest);
    edit("txtConferma")->setText(longest);
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    expectMessage(TfrmCambiaPassword::changed);
    QVERIFY(PasswordStore::matches(longest));
    // Without the final euro sign it must not match, which shows that the last character counts
    // too.
    QVERIFY(!PasswordStore::matches(QString(300, u'x')));
}

// The failure here is a real one from the system; failedChangeKeepsTheOldPassword injects its
// faults instead.
void TestCambiaPassword::storeWriteFailure()
{
    const QByteArray before = m_folder->readFile("unins000.dll");
    fill("cucivo", "nuova", "nuova");
    {
        // Sixteen bytes end inside the second line of the store, since "[Accesso]" with its line
        // break takes 11. The block lifts the limit right after the click, as it applies to every
        // file this process writes, test output included.
        FileSizeLimit limit(16);
        QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    }
    expectMessage(TfrmCambiaPassword::changeError);
    QVERIFY(screen()->isVisible());
    QVERIFY(!Screens::password()->isVisible());
    QCOMPARE(m_folder->readFile("unins000.dll"), before);
    QVERIFY(PasswordStore::matches("CUCIVO"));
}

// One row for each file call of the replacement that can fail, in the order new file, rename,
// folder.
void TestCambiaPassword::failedChangeKeepsTheOldPassword_data()
{
    QTest::addColumn<int>("call");
    QTest::newRow("write") << int(FileCalls::Call::Write);
    QTest::newRow("sync of the new store") << int(FileCalls::Call::DataSync);
    QTest::newRow("rename") << int(FileCalls::Call::Rename);
    // After the rename the new store is already in place: the failure reported must
    // still be true, so the old password is the one that opens.
    QTest::newRow("sync of the folder") << int(FileCalls::Call::Sync);
}

void TestCambiaPassword::failedChangeKeepsTheOldPassword()
{
    QFETCH(int, call);
    fill("cucivo", "nuova", "nuova");
    // Armed after the typing, so that the click is what meets the fault.
    FileCalls::injectFault(FileCalls::Call(call), FileCalls::Fault::Eio);
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    // Shows that the click really made the call under test; otherwise a row could pass without
    // meeting its fault. The result is checked after stop, because a failing QVERIFY returns at
    // once and would leave the fault armed for later tests.
    const bool hit = FileCalls::calls().contains(FileCalls::Call(call));
    FileCalls::stop();
    QVERIFY(hit);
    expectMessage(TfrmCambiaPassword::changeError);
    QVERIFY(screen()->isVisible());
    QVERIFY(PasswordStore::matches("CUCIVO"));
    QVERIFY(!PasswordStore::matches("NUOVA"));
    // The store is the only file left, so a failed change also removes its temporary file.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{"unins000.dll"});
}

void TestCambiaPassword::unreadableStore()
{
    // "1G" is not a hexadecimal pair, so the old password cannot be compared at all. The user is
    // told that the change failed, not that the old password was wrong, and the damaged store
    // stays as it is for inspection.
    m_folder->writeFile("unins000.dll", "[Accesso]\r\nValore=1G\r\n");
    fill("cucivo", "nuova", "nuova");
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    expectMessage(TfrmCambiaPassword::changeError);
    QVERIFY(screen()->isVisible());
    QCOMPARE(m_folder->readFile("unins000.dll"), QByteArray("[Accesso]\r\nValore=1G\r\n"));
}

void TestCambiaPassword::chiudiReturnsToAnEmptyLogin()
{
    const QByteArray before = m_folder->readFile("unins000.dll");
    // A complete, valid entry, so leaving is shown to discard what OK would have stored.
    fill("cucivo", "nuova", "nuova");
    QTest::mouseClick(button("cmdEsci"), Qt::LeftButton);
    QVERIFY(Messages::log().isEmpty());
    expectLoginWithEmptyField();
    QCOMPARE(m_folder->readFile("unins000.dll"), before);
}

// Supplies a main with a full QApplication, which widgets need.
QTEST_MAIN(TestCambiaPassword)
#include "tst_cambiapassword.moc"
