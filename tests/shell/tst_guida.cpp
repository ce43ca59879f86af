/*
 * Drives the help window, and the link controls on the help, info and splash screens, with
 * synthetic mouse events, then compares the list Shell kept of what was opened. Shell goes into
 * test mode once for the whole run, and its list is emptied before each test function and each
 * data row, so a row sees only its own clicks. The data-driven tests name a screen and a control
 * as text; screenFor turns the first into a dialog, and the second is looked up by object name.
 */
#include "widgets/Guida.h"

#include "platform/Shell.h"
#include "shell/Info.h"
#include "widgets/LinkLabel.h"
#include "shell/Splash.h"

#include "ScreenTestSupport.h"
#include "TestSupport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

class TestGuida : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void helpScreenLooks();
    void showHelpFillsAndDestroys();
    void links_data();
    void links();
    void linkColours_data();
    void linkColours();
    void releaseOutsideTheLinkOpensNothing();

private:
    std::unique_ptr<QDialog> screenFor(const QByteArray &kind);
    TempProgramFolder m_folder;
};

void TestGuida::initTestCase()
{
    Shell::setTestMode(true);
}

void TestGuida::init()
{
    Shell::clearOpened();
}

// Falls through to the splash screen for a kind it does not know, so a mistyped name in a data row
// does not fail here.
std::unique_ptr<QDialog> TestGuida::screenFor(const QByteArray &kind)
{
    if (kind == "guida")
        return std::make_unique<TfrmGuida>();
    if (kind == "info")
        return std::make_unique<TfrmInfo>();
    return std::make_unique<TfrmSplash>();
}

void TestGuida::helpScreenLooks()
{
    TfrmGuida guida;
    QCOMPARE(guida.windowTitle(), QStringLiteral(" Guida all'utilizzo del software"));
    QCOMPARE(guida.lblTitolo->text(), QStringLiteral("Argomento della guida."));
    QVERIFY(guida.txtGuida->isReadOnly());
    QCOMPARE(guida.txtGuida->size(), QSize(625, 350));
    QCOMPARE(guida.lblTitolo->palette().color(QPalette::WindowText), QColor(0xDC, 0x14, 0x3C));
    QVERIFY(guida.lblTitolo->font().bold());
    auto *link = guida.findChild<LinkLabel *>("lblPDF");
    QCOMPARE(link->text(), QStringLiteral("Visualizza guida in formato PDF"));
    QVERIFY(link->font().underline());
}

void TestGuida::showHelpFillsAndDestroys()
{
    QWidget owner;
    owner.show();
    const QString text = QStringLiteral("Primo paragrafo.\r\n\r\nSecondo, con l'apostrofo.");
    QPointer<QWidget> seen;
    QString title, shown;
    // Must be armed before showHelp, which blocks until the window closes. The callback runs from
    // a timer inside that wait and copies the texts out, because the labels no longer exist
    // afterwards.
    const AnswerNextModal answer([&](QWidget *modal) {
        seen = modal;
        QCOMPARE(modal->parentWidget(), &owner);
        title = modal->findChild<QLabel *>("lblTitolo")->text();
        shown = modal->findChild<QPlainTextEdit *>("txtGuida")->toPlainText();
        QTest::mouseClick(modal->findChild<QPushButton *>("cmdChiudi"), Qt::LeftButton);
    });
    showHelp(&owner, QStringLiteral("App Clienti e Servizi"), text);
    QCOMPARE(title, QStringLiteral("App Clienti e Servizi"));
    // The text edit turns each "\r\n" into one line break and gives it back as "\n", so the blank
    // line between the paragraphs survives as "\n\n".
    QCOMPARE(shown, QStringLiteral("Primo paragrafo.\n\nSecondo, con l'apostrofo."));
    // A QPointer turns null once its widget is deleted, so this tells a destroyed window from one
    // that was merely hidden.
    QVERIFY(seen.isNull());
    QVERIFY(owner.findChildren<QDialog *>().isEmpty());
}

void TestGuida::links_data()
{
    QTest::addColumn<QByteArray>("screen");
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("expected");
    // The double quotes belong to the expected string, as they do for the mail link; the site
    // address is expected bare.
    const QString guide = u'"' + m_folder.path() + QStringLiteral("/Guida.pdf") + u'"';
    const QString mail = QStringLiteral("\"mailto:assistenza@cucivo.it?subject=Software Cucivo&body=Salve, "
                                        "desidererei avere le seguenti informazioni sul software in oggetto:\"");
    const QString site = QStringLiteral("https://www.cucivo.it");
    QTest::newRow("guide link") << QByteArray("guida") << QByteArray("lblPDF") << guide;
    QTest::newRow("guide icon") << QByteArray("guida") << QByteArray("imgPDF") << guide;
    QTest::newRow("mail link") << QByteArray("info") << QByteArray("lblEmail") << mail;
    QTest::newRow("mail icon") << QByteArray("info") << QByteArray("imgEmail") << mail;
    QTest::newRow("site link") << QByteArray("splash") << QByteArray("lblSito") << site;
    QTest::newRow("site icon") << QByteArray("splash") << QByteArray("imgWeb") << site;
}

void TestGuida::links()
{
    QFETCH(QByteArray, screen);
    QFETCH(QByteArray, control);
    QFETCH(QString, expected);
    auto dialog = screenFor(screen);
    QWidget *target = dialog->findChild<QWidget *>(control);
    QVERIFY(target);
    QCOMPARE(target->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
    // Comparing the whole list also catches a click that opens its target twice.
    QCOMPARE(Shell::opened(), QStringList{expected});
}

// The pressed control and the label watched are separate columns because an icon has to recolour
// its label: pressing imgPDF is checked on lblPDF.
void TestGuida::linkColours_data()
{
    QTest::addColumn<QByteArray>("screen");
    QTest::addColumn<QByteArray>("pressed");
    QTest::addColumn<QByteArray>("link");
    QTest::newRow("guide link") << QByteArray("guida") << QByteArray("lblPDF") << QByteArray("lblPDF");
    QTest::newRow("guide icon") << QByteArray("guida") << QByteArray("imgPDF") << QByteArray("lblPDF");
    QTest::newRow("mail icon") << QByteArray("info") << QByteArray("imgEmail") << QByteArray("lblEmail");
    QTest::newRow("site link") << QByteArray("splash") << QByteArray("lblSito") << QByteArray("lblSito");
}

void TestGuida::linkColours()
{
    QFETCH(QByteArray, screen);
    QFETCH(QByteArray, pressed);
    QFETCH(QByteArray, link);
    auto dialog = screenFor(screen);
    QWidget *target = dialog->findChild<QWidget *>(pressed);
    auto *label = dialog->findChild<LinkLabel *>(link);
    const QColor darkBlue(0x00, 0x00, 0x8B), orange(0xFF, 0xA5, 0x00);
    QCOMPARE(label->textColour(), darkBlue);
    // Press and release are sent apart so that the colour in between can be read.
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(label->textColour(), orange);
    QVERIFY(Shell::opened().isEmpty()); // opening waits for the release
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(label->textColour(), darkBlue);
    QCOMPARE(Shell::opened().size(), 1);
}

void TestGuida::releaseOutsideTheLinkOpensNothing()
{
    TfrmGuida guida;
    auto *label = guida.findChild<LinkLabel *>("lblPDF");
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    // The point lies outside the label, but the event still goes to it, as Qt does for the widget
    // that took the press.
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(-20, -20));
    QCOMPARE(label->textColour(), QColor(0x00, 0x00, 0x8B));
    QVERIFY(Shell::opened().isEmpty());
}

QTEST_MAIN(TestGuida)
#include "tst_guida.moc"
