/*
 * Drives the three check dialogs through their real widgets and compares the messages they log
 * with the expected texts. Most tests go through open(), which fills the field, shows the dialog
 * and keeps it in m_screen; field() and button() then look into that current dialog by object
 * name. Clicks and keys go in, and the results come back through the message log, the dialog's
 * visibility and the focus. The tests count log entries from zero without clearing the log, so
 * they rely on init() and cleanup() around each data row.
 */
#include "widgets/ScreenWindow.h"
#include "platform/Messages.h"
#include "validators/CodFisc.h"
#include "validators/Iban.h"
#include "validators/PartitaIVA.h"

#include "TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

using Kind = Messages::Kind;
// Needed for a Kind column in check_data() and its QFETCH, since both carry the value in a
// QVariant. The alias Kind names the same type, so one declaration serves both spellings.
Q_DECLARE_METATYPE(Messages::Kind)

namespace {

// Picks the screen a data row is about, so one test body serves all three. A new value needs a
// case in both fieldName() and make().
enum class Check { CodFisc, PartitaIva, Iban };

QString fieldName(Check s)
{
    switch (s) {
    case Check::CodFisc:
        return QStringLiteral("txtCodFisc");
    case Check::PartitaIva:
        return QStringLiteral("txtPartitaIva");
    case Check::Iban:
        return QStringLiteral("txtIban");
    }
    // Reached only by a value outside the enum; having no default label lets the compiler warn
    // about a forgotten case.
    return QString();
}

// The dialog has no parent, so the caller owns it; open() hands it straight to m_screen.
QDialog *make(Check s)
{
    switch (s) {
    case Check::CodFisc:
        return new TfrmCodFisc;
    case Check::PartitaIva:
        return new TfrmPartitaIva;
    case Check::Iban:
        return new TfrmIban;
    }
    return nullptr;
}

// The verdict, a blank line, then the start of the office sentence: rows append the office name
// and the full stop, as in "Roma 1.".
const QString pivaValid = TfrmPartitaIva::msgValid + QStringLiteral("\r\n\r\n") + TfrmPartitaIva::msgOffice;
// Complete as it stands: a wrong number gets no office name, so rows compare it without adding
// anything.
const QString pivaWrong = TfrmPartitaIva::msgWrong + QStringLiteral("\r\n\r\n") + TfrmPartitaIva::msgNoOffice;
// Follows a five-character head such as IT78X, which makes 5 + 22 = 27 characters, the length the
// IBAN screen accepts.
const QString ibanZeros(22, u'0');

} // namespace
// Has to stand at global scope, because the macro specialises a Qt template; the enum in the
// unnamed namespace is still visible here.
Q_DECLARE_METATYPE(Check)

class TestCheckScreens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void screenLooks_data();
    void screenLooks();
    void check_data();
    void check();
    void typing_data();
    void typing();
    void closeButton();
    void companionProtocol();

private:
    // Built as the client card does: the text is put in the field before showing.
    QDialog *open(Check s, const QString &given);
    // Works on the dialog of the latest open() and must not be called before one.
    QLineEdit *field(Check s) const;
    QPushButton *button(const char *name) const;

    std::unique_ptr<TempProgramFolder> m_folder;
    // Declared after the folder, so it is also destroyed before it.
    std::unique_ptr<QDialog> m_screen;
};

// Qt Test calls this before each data row, not just once per function, so rows share neither
// folder nor dialog.
void TestCheckScreens::init()
{
    m_folder = std::make_unique<TempProgramFolder>();
    Messages::setTestMode(true);
}

void TestCheckScreens::cleanup()
{
    // The dialog goes first, while test mode is still on and its folder still exists.
    m_screen.reset();
    Messages::setTestMode(false);
    m_folder.reset();
}

QDialog *TestCheckScreens::open(Check s, const QString &given)
{
    // Deletes the dialog of an earlier open(), so a pointer kept from that call dangles from here
    // on.
    m_screen.reset(make(s));
    m_screen->findChild<QLineEdit *>(fieldName(s))->setText(given);
    m_screen->show();
    m_screen->activateWindow();
    // QVERIFY returns without a value when it fails, which a function returning a pointer cannot
    // do, hence the lambda. A failure is recorded, but open() carries on and still returns the
    // dialog. The wait matters because focusWidget() gives nothing useful until the window is
    // active.
    [&] { QVERIFY(QTest::qWaitForWindowActive(m_screen.get())); }();
    return m_screen.get();
}

QLineEdit *TestCheckScreens::field(Check s) const
{
    return m_screen->findChild<QLineEdit *>(fieldName(s));
}

QPushButton *TestCheckScreens::button(const char *name) const
{
    return m_screen->findChild<QPushButton *>(QLatin1String(name));
}

void TestCheckScreens::screenLooks_data()
{
    QTest::addColumn<Check>("screen");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    // The captions begin with a blank, and the comparison includes it.
    QTest::newRow("codice fiscale") << Check::CodFisc << QSize(478, 254) << " Controllo codice fiscale"
                                    << "Immettere il codice fiscale e premere il pulsante di controllo.";
    QTest::newRow("partita IVA") << Check::PartitaIva << QSize(480, 254) << " Controllo partita IVA"
                                 << "Immettere il numero di partita IVA e premere il pulsante di controllo.";
    QTest::newRow("IBAN") << Check::Iban << QSize(608, 270) << " Controllo IBAN"
                          << "Immettere l'IBAN e premere il pulsante di controllo.";
}

void TestCheckScreens::screenLooks()
{
    QFETCH(Check, screen);
    QFETCH(QSize, size);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QDialog *dlg = open(screen, QString());
    QCOMPARE(Screen::clientSize(dlg), size);
    QCOMPARE(dlg->windowTitle(), caption);
    // The title bar offers no close button, so the pointer's way out is Chiudi, tested in
    // closeButton().
    QVERIFY(!(dlg->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(dlg->findChild<QLabel *>(QStringLiteral("lblIstruzioni"))->text(), hint);
    QCOMPARE(button("btnControlla")->text(), QStringLiteral("Controlla"));
    QCOMPARE(button("btnChiudi")->text(), QStringLiteral("Chiudi"));
    QLineEdit *f = field(screen);
    QVERIFY(f->font().bold());
    // pointSize() is -1 for a font sized in pixels, so this also requires a size set in points.
    QCOMPARE(f->font().pointSize(), 20);
    // family() returns the family asked for, not the one found, so this holds on a machine without
    // that font.
    QCOMPARE(f->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(QApplication::focusWidget(), f);
    // The whole field lies inside the window.
    const QRect inWindow(f->mapTo(dlg, QPoint(0, 0)), f->size());
    // mapTo() gives the field's corner in dialog coordinates even when containers lie between, and
    // rect() starts at 0,0, so the two rectangles can be compared.
    QVERIFY(dlg->rect().contains(inWindow));
}

// The rows keep one rule: a verdict, good or bad, closes the screen, while a wrong length leaves
// it open. A bad character in a text of the right length therefore counts as a wrong code, not as
// a wrong length.
void TestCheckScreens::check_data()
{
    QTest::addColumn<Check>("screen");
    QTest::addColumn<QString>("given");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("closes");

    const QString cfLength = TfrmCodFisc::msgLength;
    QTest::newRow("CF fifteen A then I") << Check::CodFisc << "AAAAAAAAAAAAAAAI" << Kind::Information
                                         << TfrmCodFisc::msgValid << true;
    QTest::newRow("CF fifteen 0 then I") << Check::CodFisc << "000000000000000I" << Kind::Information
                                         << TfrmCodFisc::msgValid << true;
    QTest::newRow("CF fifteen Z then V") << Check::CodFisc << "ZZZZZZZZZZZZZZZV" << Kind::Information
                                         << TfrmCodFisc::msgValid << true;
    // setText() sends no key presses, so lower case has to be accepted by the check itself and not
    // only by the raising of typed letters.
    QTest::newRow("CF lower case given") << Check::CodFisc << "rssmra85t10a562s" << Kind::Information
                                         << TfrmCodFisc::msgValid << true;
    QTest::newRow("CF wrong check") << Check::CodFisc << "RSSMRA85T10A562T" << Kind::Warning << TfrmCodFisc::msgWrong
                                    << true;
    // The blank keeps the text at 16 characters, so it passes the length test and fails on the
    // check.
    QTest::newRow("CF blank inside") << Check::CodFisc << "RSSMRA 5T10A562S" << Kind::Warning << TfrmCodFisc::msgWrong
                                     << true;
    QTest::newRow("CF 15 characters") << Check::CodFisc << "RSSMRA85T10A562" << Kind::Warning << cfLength << false;
    QTest::newRow("CF empty") << Check::CodFisc << "" << Kind::Warning << cfLength << false;

    const QString pivaLength = TfrmPartitaIva::msgLength;
    // Characters 8 to 10 are the office, here 000. The number is valid, so the kind stays
    // Information and only the second sentence differs.
    QTest::newRow("PIVA eleven zeros: office not in the table")
        << Check::PartitaIva << "00000000000" << Kind::Information
        << TfrmPartitaIva::msgValid + QStringLiteral("\r\n\r\n")
            + QStringLiteral(
                "L'Ufficio IVA che lo ha rilasciato (codice 000) non è presente nella tabella del programma.")
        << true;
    // Office 058: the 5 counts as it is and the 8 doubled gives 16, so 7; 5 + 7 = 12, and 8 brings
    // it to 20.
    QTest::newRow("PIVA Roma 1") << Check::PartitaIva << "00000000588" << Kind::Information << pivaValid + "Roma 1."
                                 << true;
    QTest::newRow("PIVA Forli") << Check::PartitaIva << "00000000406" << Kind::Information
                                << pivaValid + QStringLiteral("Forl\u00EC.") << true;
    // Offices 120 and 101 are different codes with one name, so both rows expect the same message.
    QTest::newRow("PIVA office 120") << Check::PartitaIva << "00000001206" << Kind::Information
                                     << pivaValid + "Bologna 2." << true;
    QTest::newRow("PIVA office 101") << Check::PartitaIva << "00000001016" << Kind::Information
                                     << pivaValid + "Bologna 2." << true;
    QTest::newRow("PIVA wrong check") << Check::PartitaIva << "00000000587" << Kind::Warning << pivaWrong << true;
    QTest::newRow("PIVA blank inside") << Check::PartitaIva << "0000000 588" << Kind::Warning << pivaWrong << true;
    QTest::newRow("PIVA 10 digits") << Check::PartitaIva << "0000000058" << Kind::Warning << pivaLength << false;
    // Ten digits and a blank make eleven characters. Trimming would leave ten and bring the length
    // message with the screen still open, instead of this verdict.
    QTest::newRow("PIVA trailing blank not trimmed")
        << Check::PartitaIva << "0000000058 " << Kind::Warning << pivaWrong << true;
    // A numeric codice fiscale of 16 digits from the client card is not cut to 11.
    QTest::newRow("PIVA 16 digits given")
        << Check::PartitaIva << "0000000058800000" << Kind::Warning << pivaLength << false;
    QTest::newRow("PIVA empty") << Check::PartitaIva << "" << Kind::Warning << pivaLength << false;

    const QString ibanLength = TfrmIban::msgLength;
    QTest::newRow("IBAN IT78X") << Check::Iban << "IT78X" + ibanZeros << Kind::Information << TfrmIban::msgValid
                                << true;
    QTest::newRow("IBAN IT79X") << Check::Iban << "IT79X" + ibanZeros << Kind::Warning << TfrmIban::msgWrong << true;
    QTest::newRow("IBAN lower case given")
        << Check::Iban << "it78x" + ibanZeros << Kind::Information << TfrmIban::msgValid << true;
    QTest::newRow("IBAN real") << Check::Iban << "IT60X0542811101000000123456" << Kind::Information
                               << TfrmIban::msgValid << true;
    QTest::newRow("IBAN hyphen") << Check::Iban << "IT60X0542811101-00000123456" << Kind::Warning << TfrmIban::msgWrong
                                 << true;
    // The four letters of the prefix count for the length: 4 + 23 = 27.
    QTest::newRow("IBAN prefix") << Check::Iban << "IBANIT95X111111111111111119" << Kind::Information
                                 << TfrmIban::msgValid << true;
    QTest::newRow("IBAN 26") << Check::Iban << "IT78X" + QString(21, u'0') << Kind::Warning << ibanLength << false;
    QTest::newRow("IBAN 28") << Check::Iban << "IT78X" + QString(23, u'0') << Kind::Warning << ibanLength << false;
    // Here blanks at the ends are dropped before counting, unlike on the partita IVA screen: 30
    // characters given, 27 counted.
    QTest::newRow("IBAN blanks around 27")
        << Check::Iban << "  IT78X" + ibanZeros + " " << Kind::Information << TfrmIban::msgValid << true;
    QTest::newRow("IBAN empty") << Check::Iban << "" << Kind::Warning << ibanLength << false;
}

void TestCheckScreens::check()
{
    QFETCH(Check, screen);
    QFETCH(QString, given);
    QFETCH(Kind, kind);
    QFETCH(QString, message);
    QFETCH(bool, closes);
    QDialog *dlg = open(screen, given);
    QTest::mouseClick(button("btnControlla"), Qt::LeftButton);

    const QList<Messages::Entry> log = Messages::log();
    // QCOMPARE leaves the function on failure, so log[0] below is never read from an empty log.
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].kind, kind);
    QCOMPARE(log[0].text, message);
    // The dialog is read after it may have closed: closing hides it, and m_screen keeps it alive
    // until cleanup().
    QCOMPARE(dlg->isVisible(), !closes);
    if (!closes) {
        QCOMPARE(QApplication::focusWidget(), field(screen));
        // QLineEdit cuts setText() to its maximum length, so a plain limit of 11 on the field
        // would fail the row with 16 digits.
        QCOMPARE(field(screen)->text(), given); // left for the user to correct
    }
}

void TestCheckScreens::typing_data()
{
    QTest::addColumn<Check>("screen");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    // 19 keys for 16 places: the leading blanks must not use up places, or the last letters would
    // be lost.
    QTest::newRow("CF raised, blanks at the ends dropped") << Check::CodFisc << "  rssmra85t10a562s "
                                                           << "RSSMRA85T10A562S" << TfrmCodFisc::msgValid;
    QTest::newRow("CF at most 16 typed") << Check::CodFisc << "AAAAAAAAAAAAAAAIXYZ"
                                         << "AAAAAAAAAAAAAAAI" << TfrmCodFisc::msgValid;
    // The eleven digits among the typed keys stay in order; the letter, blanks and signs vanish
    // without taking a place.
    QTest::newRow("PIVA digits only") << Check::PartitaIva << "0a0 0+0-000.0588"
                                      << "00000000588" << pivaValid + "Roma 1.";
    // The twelfth key, the 9, is refused and the first eleven digits stay.
    QTest::newRow("PIVA at most 11 typed") << Check::PartitaIva << "000000005889"
                                           << "00000000588" << pivaValid + "Roma 1.";
    QTest::newRow("IBAN raised") << Check::Iban << "it78x" + ibanZeros << "IT78X" + ibanZeros << TfrmIban::msgValid;
    QTest::newRow("IBAN at most 27 typed") << Check::Iban << "IT78X" + ibanZeros + "00"
                                           << "IT78X" + ibanZeros << TfrmIban::msgValid;
}

void TestCheckScreens::typing()
{
    // Typed by the user, then Enter to reach the button and Enter to press it.
    QFETCH(Check, screen);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    open(screen, QString());
    QLineEdit *f = field(screen);
    // Sends real key events, so the field's filtering and length limit apply, which setText() in
    // open() does not show.
    QTest::keyClicks(f, typed);
    QCOMPARE(f->text(), shown);
    QVERIFY(Messages::log().isEmpty());

    // In a QDialog, Return in a field can press a default button at once. This first Return must
    // only move the focus; the empty log below proves that no check ran.
    QTest::keyClick(f, Qt::Key_Return);
    QCOMPARE(f->text(), shown);
    QCOMPARE(QApplication::focusWidget(), button("btnControlla"));
    QVERIFY(Messages::log().isEmpty());
    // The second Return goes to the button and runs the check exactly once.
    QTest::keyClick(button("btnControlla"), Qt::Key_Return);
    QCOMPARE(Messages::log().size(), 1);
    QCOMPARE(Messages::log()[0].text, message);
}

void TestCheckScreens::closeButton()
{
    for (Check s : {Check::CodFisc, Check::PartitaIva, Check::Iban}) {
        // 123 has the wrong length for all three screens, so an empty log after Chiudi shows that
        // closing runs no check.
        QDialog *dlg = open(s, QStringLiteral("123"));
        QTest::mouseClick(button("btnChiudi"), Qt::LeftButton);
        QVERIFY(!dlg->isVisible());
        QVERIFY(Messages::log().isEmpty());
        // Esc does not close a companion.
        dlg = open(s, QStringLiteral("123"));
        // The key starts in the field, as for a user. A plain QDialog would be rejected by Esc, so
        // staying visible is behaviour of these screens.
        QTest::keyClick(field(s), Qt::Key_Escape);
        QVERIFY(dlg->isVisible());
    }
}

void TestCheckScreens::companionProtocol()
{
    // As the client card calls it: created with an owner, given the text, run
    // modally and destroyed once the result has been shown.
    QWidget owner;
    // Kept out of m_screen, because the run is expected to delete it and a second owner would
    // delete it again. QPointer turns null when that happens.
    QPointer<QDialog> dlg = new TfrmCodFisc(&owner);
    dlg->findChild<QLineEdit *>(QStringLiteral("txtCodFisc"))->setText(QStringLiteral("RSSMRA85T10A562S"));
    // Queued before the modal run, which blocks this function; the click is delivered once the
    // dialog's event loop is turning.
    QTimer::singleShot(0, dlg, [dlg] { dlg->findChild<QPushButton *>(QStringLiteral("btnControlla"))->click(); });
    Screen::runCompanion(dlg);
    // Proves that runCompanion() itself destroyed the dialog, since the owner is still alive here.
    QVERIFY(dlg.isNull());
    QCOMPARE(Messages::log().size(), 1);
    QCOMPARE(Messages::log()[0].text, TfrmCodFisc::msgValid);
}

// Creates a full QApplication, which the widgets need, so a Qt platform plugin must be available
// to run these tests.
QTEST_MAIN(TestCheckScreens)
#include "tst_checkscreens.moc"
