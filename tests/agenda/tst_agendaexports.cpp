/*
 * Runs the three appointment export screens (imminent, day and month) against one small fixed
 * archive, and checks what their grids show, what the export button writes and what is handed to
 * the shell. archive() supplies the records, row() turns a record into the grid line expected of
 * it, and screenFor() builds the screen that a data row names. Tests that need appointments write
 * them into a temporary folder before they build the screen, and a chosen day is set before the
 * screen is shown. The clock stays fixed for the whole run, so the selections do not depend on the
 * real date.
 */
#include "appointments/AppointmentExports.h"
#include "agenda/ExpGiornaliere.h"
#include "widgets/ScreenWindow.h"
#include "agenda/ExpImminenti.h"
#include "agenda/ExpMensili.h"
#include "common/SpreadsheetExport.h"
#include "common/Clock.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "widgets/Guida.h"

#include "ScreenTestSupport.h"
#include "AppointmentBuilder.h"
#include "TestSupport.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QtTest>

#include <memory>

namespace {
// The clock is fixed to this day. 26/05/2014 lies six days ahead of it, inside the notice of 10
// that the first archive record carries.
const QDate today(2014, 5, 20);
const QDate chosen(2014, 5, 26);

// Takes ora apart by position, so it must be written as hh:mm: "09:30" gives ore "09" and minuti
// "30". The date is stored as given, without parsing, which lets the archive hold a damaged one.
Appointment make(const QString &data, const QString &ora, const QString &contatto, const QString &avviso,
                 const QString &flag)
{
    Appointment a;
    a.data = data;
    a.ore = ora.left(2);
    a.minuti = ora.mid(3, 2);
    a.contatto = contatto;
    a.avviso = avviso;
    a.ottemperata = flag;
    a.causale = QStringLiteral("Servizio per ") + contatto;
    return a;
}

// The test archive, in file order.
const QList<Appointment> &archive()
{
    // The order matters: the tests pick records by index and number them by their place here, so a
    // record inserted in the middle shifts both. The first name holds & and <, which have a
    // meaning in markup, so the exported bytes depend on how such characters are written.
    static const QList<Appointment> appointments{
        make("26/05/2014", "10:00", "Carla & Figli <srl>", "10", "No"), // imminent, day, month
        make("26/05/2014", "09:30", "Bruno", "0", "S\u00EC"), // day, month
        make("03/05/2014", "08:00", "Anna", "0", "No"), // imminent, month
        make("31/12/2013", "18:15", "Zeno", "0", "No"), // imminent
        make("xx/05/2014", "09:30", "Data rovinata", "0", "No"), // month only: no day, no imminent
        make("20/06/2014", "12:00", "Giugno", "0", "No"), // none
    };
    return appointments;
}

// A grid row as the screens show it: the reading-order number, the thirteen fields,
// the sort key.
QStringList row(int number, const Appointment &a)
{
    // The key is cut from the date by position, year first, so that plain text order is time
    // order: 26/05/2014 at 09:30 becomes 201405260930. The damaged date gives 201405xx0930, which
    // sorts after the May keys made of digits.
    const QString d = a.data;
    return {QString::number(number),
            a.data,
            a.ore + ":" + a.minuti,
            a.tipologia,
            a.causale,
            a.dettagli,
            a.contatto,
            a.tel,
            a.cel,
            a.email,
            a.luogo,
            a.importo,
            a.ottemperata,
            a.note,
            d.mid(6, 4) + d.mid(3, 2) + d.mid(0, 2) + a.ore + a.minuti};
}

// A name other than "imminent" or "day" gives the month screen, so a misspelt data row would not
// fail here. The chosen day is set on all three kinds, before the caller shows the screen.
std::unique_ptr<AgendaExportScreen> screenFor(const QString &name)
{
    std::unique_ptr<AgendaExportScreen> screen;
    if (name == u"imminent")
        screen = std::make_unique<TfrmExpImminenti>();
    else if (name == u"day")
        screen = std::make_unique<TfrmExpGiornaliere>();
    else
        screen = std::make_unique<TfrmExpMensili>();
    screen->setChosenDay(chosen);
    return screen;
}
} // namespace

// Lets ExportGrid travel through the test data table, where addColumn and QFETCH handle values by
// their meta type.
Q_DECLARE_METATYPE(ExportGrid)

class TestAgendaExports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void filesHoldTheSelectionInDateAndTimeOrder_data();
    void filesHoldTheSelectionInDateAndTimeOrder();
    void editRules_data();
    void editRules();
    void dayWithoutAppointmentsExportsTheHeaderAlone();
    void gridIsReadOnceWhenShown();
    void screenLayoutAndHelp();
    void backgroundEmptiesTheHint();
};

void TestAgendaExports::initTestCase()
{
    // Test mode has to be on before the first click on an export button, because the tests read
    // the messages and the opened files from the logs instead of meeting real windows.
    Messages::setTestMode(true);
    Shell::setTestMode(true);
    Clock::setFixed(QDateTime(today, QTime(7, 0)));
}

void TestAgendaExports::init()
{
    // Runs before each data row as well as each test, so the counts of messages and opened files
    // belong to one export alone.
    Messages::clearLog();
    Shell::clearOpened();
}

void TestAgendaExports::filesHoldTheSelectionInDateAndTimeOrder_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<ExportGrid>("rows");
    // Imminent selects a[0], a[2] and a[3], numbered 1, 2 and 3 in file order. Their keys begin
    // 20131231, 20140503 and 20140526, so the rows appear as 3, 2, 1.
    const auto &a = archive();
    // Numbers count the selected records in file order; the rows are in key order.
    QTest::newRow("imminent") << "imminent" << ExportGrid{row(3, a[3]), row(2, a[2]), row(1, a[0])};
    // Both records fall on 26/05. Bruno is second in the file but comes first in the grid, since
    // 09:30 precedes 10:00.
    QTest::newRow("day") << "day" << ExportGrid{row(2, a[1]), row(1, a[0])};
    // The damaged date still counts for May, takes number 4 and comes last because of its key.
    // Giugno is left out.
    QTest::newRow("month") << "month" << ExportGrid{row(3, a[2]), row(2, a[1]), row(1, a[0]), row(4, a[4])};
}

void TestAgendaExports::filesHoldTheSelectionInDateAndTimeOrder()
{
    QFETCH(QString, screen);
    QFETCH(ExportGrid, rows);
    TempProgramFolder folder;
    writeAppointments(archive());
    const auto s = screenFor(screen);
    s->show();
    // Compares the order and all fifteen columns, including the numbers and the sort key.
    QCOMPARE(s->grid()->rows(), rows);

    QWidget *esporta = s->findChild<QWidget *>("cmdEsporta");
    QTest::mouseClick(esporta, Qt::LeftButton, {}, esporta->rect().center());
    const ExportDescription &description = s->description();
    // The expected bytes come from the same writer, fed with the expected rows. This checks which
    // rows and description the screen passes on, not the markup itself.
    QCOMPARE(folder.readFile(description.fileName), SpreadsheetExport::fileBytes(description, rows));
    QCOMPARE(Messages::log().size(), 2);
    // One export opens one file, and its path is handed over inside double quotes.
    QCOMPARE(Shell::opened(), QStringList{"\"" + folder.filePath(description.fileName) + "\""});
}

void TestAgendaExports::editRules_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("editable");
    QTest::newRow("imminent") << "imminent" << QStringList{"Dettagli", "Cliente", "Cellulare", "Codice univoco"};
    QTest::newRow("day") << "day" << QStringList{"Dettagli", "Cliente", "Telefono", "Codice univoco"};
    QTest::newRow("month") << "month" << QStringList{"Dettagli", "Cliente", "Telefono", "Codice univoco"};
}

void TestAgendaExports::editRules()
{
    QFETCH(QString, screen);
    QFETCH(QStringList, editable);
    TempProgramFolder folder;
    writeAppointments(archive());
    const auto s = screenFor(screen);
    s->show();
    QAbstractItemModel *model = s->grid()->model();
    QCOMPARE(model->columnCount(), 15);
    QVERIFY(model->rowCount() > 0);
    for (int c = 0; c < 15; ++c) {
        const QString header = model->headerData(c, Qt::Horizontal).toString();
        const QModelIndex cell = model->index(0, c);
        const QString before = cell.data().toString();
        // Tries every column of the first row. setData must say yes for exactly the headers
        // listed, and a refused cell must keep its old text.
        const bool accepted = model->setData(cell, QStringLiteral("cambiato"));
        QCOMPARE(accepted, editable.contains(header));
        QCOMPARE(cell.data().toString(), accepted ? QStringLiteral("cambiato") : before);
    }
    // The export carries the edits; the archive keeps its own texts.
    const QByteArray archiveBefore = folder.readFile(AppointmentRecord::fileName());
    QWidget *esporta = s->findChild<QWidget *>("cmdEsporta");
    QTest::mouseClick(esporta, Qt::LeftButton, {}, esporta->rect().center());
    // The opening text is passed with its explicit size, so it need not end in a null. One edited
    // cell in the file is enough to satisfy this.
    QVERIFY(folder.readFile(s->description().fileName)
                .contains(QByteArray(SpreadsheetExport::dataCellOpen.data(), SpreadsheetExport::dataCellOpen.size())
                          + "cambiato</td>"));
    QCOMPARE(folder.readFile(AppointmentRecord::fileName()), archiveBefore);
}

void TestAgendaExports::dayWithoutAppointmentsExportsTheHeaderAlone()
{
    TempProgramFolder folder;
    writeAppointments(archive());
    TfrmExpGiornaliere screen;
    screen.setChosenDay(QDate(2014, 5, 27));
    screen.show();
    QCOMPARE(screen.grid()->model()->rowCount(), 0);
    // The answers are used in order. With Yes and then No the file is still written, but it is not
    // opened.
    Messages::queueAnswer(Messages::Answer::Yes);
    Messages::queueAnswer(Messages::Answer::No);
    QWidget *esporta = screen.findChild<QWidget *>("cmdEsporta");
    QTest::mouseClick(esporta, Qt::LeftButton, {}, esporta->rect().center());
    QCOMPARE(folder.readFile(QStringLiteral("Appuntamenti_Giornalieri.xls")),
             SpreadsheetExport::fileBytes(AppointmentExports::description(AppointmentExports::Export::Day), {}));
    QVERIFY(Shell::opened().isEmpty());
}

void TestAgendaExports::gridIsReadOnceWhenShown()
{
    TempProgramFolder folder;
    writeAppointments(archive());
    TfrmExpImminenti screen;
    screen.show();
    QCOMPARE(screen.grid()->model()->rowCount(), 3);
    // The archive is emptied while the screen still exists. Three rows after the second show prove
    // that the grid was not read again.
    writeAppointments({});
    screen.hide();
    screen.show();
    QCOMPARE(screen.grid()->model()->rowCount(), 3);
}

void TestAgendaExports::screenLayoutAndHelp()
{
    TempProgramFolder folder;
    TfrmExpMensili screen;
    QCOMPARE(screen.windowTitle(), QStringLiteral(" Appuntamenti del mese"));
    QCOMPARE(Screen::clientSize(&screen), QSize(862, 560));
    screen.show();
    QCOMPARE(screen.findChild<QLabel *>("panInfo")->text(),
             QStringLiteral("Esportazione archivio in Microsoft Excel."));
    QCOMPARE(screen.grid()->size(), QSize(821, 409));

    QString title, text;
    // Must exist before the click, because the click does not return until the help window closes.
    // The window is closed whatever its type; if it is not the help screen, title and text stay
    // empty and the comparisons below fail.
    const AnswerNextModal answer1([&](QWidget *modal) {
        if (auto *help = qobject_cast<TfrmGuida *>(modal)) {
            title = help->lblTitolo->text();
            text = help->txtGuida->toPlainText();
        }
        modal->close();
    });
    QWidget *guida = screen.findChild<QWidget *>("cmdGuida");
    QTest::mouseClick(guida, Qt::LeftButton, {}, guida->rect().center());
    QCOMPARE(title, QStringLiteral("Visualizzazione appuntamenti"));
    // The help text must have five paragraphs, separated by blank lines.
    QCOMPARE(text.split(QStringLiteral("\n\n")).size(), 5);

    QWidget *esci = screen.findChild<QWidget *>("cmdEsci");
    QTest::mouseClick(esci, Qt::LeftButton, {}, esci->rect().center());
    QVERIFY(!screen.isVisible());
}

// The pointer over the strip, the grid's header, its cells or a scroll bar leaves no
// button's hint behind.
void TestAgendaExports::backgroundEmptiesTheHint()
{
    TempProgramFolder folder;
    writeAppointments(archive());
    TfrmExpMensili screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto *info = screen.findChild<QLabel *>(QStringLiteral("panInfo"));
    QWidget *esporta = screen.findChild<QWidget *>(QStringLiteral("cmdEsporta"));
    // The scroll bar is among the parts, so the columns must be wider than the grid, or the
    // visibility check in the loop fails.
    const QList<QWidget *> parts{info, screen.grid()->horizontalHeader(), screen.grid()->viewport(),
                                 screen.grid()->horizontalScrollBar()};
    // The pointer is moved again while the hint is awaited, as a person would: on a
    // loaded desktop the window manager may still be placing the window when the first
    // move is made, and that move then lands where the window no longer is.
    for (QWidget *part : parts) {
        QVERIFY(part->isVisible());
        // The comma expression moves the pointer and then tests the text, so each retry repeats
        // the move. The extra parentheses keep the macro from seeing two arguments.
        QTRY_VERIFY((QTest::mouseMove(esporta, esporta->rect().center()), !info->text().isEmpty()));
        // Rules out the text shown at opening; otherwise a label that never changed would pass for
        // a button's hint.
        QVERIFY(info->text() != QStringLiteral("Esportazione archivio in Microsoft Excel."));
        QTRY_VERIFY((QTest::mouseMove(part, QPoint(part->width() / 3, part->height() / 2)), info->text().isEmpty()));
    }
}

QTEST_MAIN(TestAgendaExports)
#include "tst_agendaexports.moc"
