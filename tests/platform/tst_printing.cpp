// Printing as a person meets it: the print dialog, the progress of a long printout,
// stopping it, and where a printout that went to a file is.
#include "ReportPdf.h"
#include "TestSupport.h"

#include "common/DateRules.h"
#include "common/Clock.h"
#include "platform/Messages.h"
#include "platform/ModalFrame.h"
#include "platform/Printing.h"
#include "widgets/ListReport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace {
QStringList numbered(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1  Cliente numero %2      Milano").arg(i, 6, 10, QLatin1Char('0')).arg(i);
    return lines;
}

// Looks at the modal window in front at every turn of the event loop, as a person
// looks at the screen: answers the print dialog (to a PDF file), watches the progress
// window and, when asked, presses its "Annulla".
struct Person {
    QString pdfPath;
    int stopAtPage = 0; // 0: let it finish

    bool sawPrintDialog = false;
    bool printDialogFramed = false;
    QWindow *printDialogParent = nullptr;
    bool sawProgress = false;
    bool progressFramed = false;
    int progressMaximum = -1;
    QString firstLabel;
    QString lastLabel;
    int turnsBetweenPages = 0; // loop turns seen while pages were still to come

    QTimer timer;

    void start()
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] { look(); });
        timer.start();
    }

    void look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto *dialog = qobject_cast<QPrintDialog *>(modal)) {
            if (sawPrintDialog)
                return;
            sawPrintDialog = true;
            printDialogFramed = ModalFrame::isFramed(dialog) && (dialog->windowFlags() & Qt::FramelessWindowHint)
                && !(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
            printDialogParent = dialog->windowHandle() ? dialog->windowHandle()->transientParent() : nullptr;
            if (auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers")))
                printers->setCurrentIndex(printers->count() - 1); // the PDF file, last on the list
            if (auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
                file->setText(pdfPath);
            dialog->accept();
            return;
        }
        if (modal->objectName() != QLatin1String("frmAvanzamentoStampa"))
            return;
        auto *bar = modal->findChild<QProgressBar *>(QStringLiteral("barAvanzamento"));
        auto *label = modal->findChild<QLabel *>(QStringLiteral("lblAvanzamento"));
        if (!bar || !label)
            return;
        if (!sawProgress) {
            sawProgress = true;
            progressFramed = ModalFrame::isFramed(modal)
                && !(modal->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
            progressMaximum = bar->maximum();
            firstLabel = label->text();
        }
        lastLabel = label->text();
        if (bar->value() > 0 && bar->value() < bar->maximum())
            ++turnsBetweenPages;
        if (stopAtPage > 0 && bar->value() >= stopAtPage) {
            stopAtPage = 0;
            if (auto *cancel = modal->findChild<QPushButton *>(QStringLiteral("btnAnnulla")))
                QTest::mouseClick(cancel, Qt::LeftButton);
        }
    }
};
}

class TestPrinting : public QObject
{
    Q_OBJECT

private:
    TempProgramFolder m_home;
    QByteArray m_oldHome;
    QWidget m_screen; // the list screen the printout is asked from

private slots:
    void initTestCase()
    {
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toLocal8Bit());
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
        Printing::setTestMode(false);
        m_screen.setWindowTitle(QStringLiteral(" Trova clienti in archivio"));
        m_screen.resize(600, 400);
        m_screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_screen));
    }
    void cleanupTestCase()
    {
        Clock::reset();
        qputenv("HOME", m_oldHome);
    }
    void init() { Messages::setTestMode(true); }
    void cleanup() { Messages::setTestMode(false); }

    // A long list: its pages are counted on screen while the program keeps working, and
    // then it says where the file is.
    void longPrintShowsItsProgressAndWhereTheFileIs()
    {
        const QString pdf = m_home.filePath(QStringLiteral("Riepilogo clienti in archivio.pdf"));
        ReportTemplate report = ListReport::createTemplate();
        ListReport::fill(report, QStringLiteral("Riepilogo clienti in archivio"), numbered(1500));
        const int pages = report.pageCount();
        QVERIFY(pages >= 20);

        Person person;
        person.pdfPath = pdf;
        person.start();
        ListReport::print(&m_screen, QStringLiteral("Riepilogo clienti in archivio"), numbered(1500));

        QVERIFY(person.sawPrintDialog);
        QVERIFY(person.printDialogFramed);
        QCOMPARE(person.printDialogParent, m_screen.windowHandle());
        QVERIFY(person.sawProgress);
        QVERIFY(person.progressFramed);
        QCOMPARE(person.progressMaximum, pages);
        QCOMPARE(person.firstLabel, QStringLiteral("Stampa in corso… pagina 0 di %1").arg(pages));
        QVERIFY2(person.turnsBetweenPages > 0, "the event loop never ran between pages");
        QVERIFY(!QApplication::activeModalWidget()); // the progress window is gone

        QCOMPARE(ReportPdf::read(pdf).size(), pages);
        const QList<Messages::Entry> messages = Messages::log();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().kind, Messages::Kind::Information);
        QCOMPARE(messages.first().text, QStringLiteral("La stampa è stata salvata nel file:\n") + pdf);
    }

    // "Annulla" stops it at once and leaves no file behind, and nothing is said saved.
    void stoppedPrintLeavesNoFile()
    {
        const QString pdf = m_home.filePath(QStringLiteral("interrotta.pdf"));
        Person person;
        person.pdfPath = pdf;
        person.stopAtPage = 3;
        person.start();
        ListReport::print(&m_screen, QStringLiteral("Riepilogo clienti in archivio"), numbered(1500));

        QVERIFY(person.sawProgress);
        QVERIFY2(person.lastLabel.startsWith(QStringLiteral("Stampa in corso… pagina 3 di ")),
                 qPrintable(person.lastLabel));
        QVERIFY(!QFileInfo::exists(pdf));
        QVERIFY(Messages::log().isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    // One page is done before anyone would notice: no progress window, but the place of
    // the file is said all the same.
    void shortPrintSaysWhereTheFileIs()
    {
        const QString pdf = m_home.filePath(QStringLiteral("Riepilogo impegni assolti.pdf"));
        Person person;
        person.pdfPath = pdf;
        person.start();
        ListReport::print(&m_screen, QStringLiteral("Riepilogo impegni assolti"), numbered(5));

        QVERIFY(person.sawPrintDialog);
        QVERIFY(!person.sawProgress);
        QCOMPARE(ReportPdf::read(pdf).size(), 1);
        QCOMPARE(Messages::log().size(), 1);
        QCOMPARE(Messages::log().first().text, QStringLiteral("La stampa è stata salvata nel file:\n") + pdf);
    }
};

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
