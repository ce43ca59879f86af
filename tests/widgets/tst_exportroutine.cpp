// The export button of the five export screens, case by case: an empty archive, the
// answer No, a file that cannot be written, an archive that cannot be read.
#include "ScreenTestSupport.h"
#include "TestSupport.h"

#include "agenda/ExpGiornaliere.h"
#include "agenda/ExpImminenti.h"
#include "agenda/ExpMensili.h"
#include "appointments/ExpScadenzario.h"
#include "archive/AppointmentRecord.h"
#include "archive/ClientRecord.h"
#include "clients/ExpClienti.h"
#include "appointments/AppointmentExports.h"
#include "clients/ClientExport.h"
#include "common/SpreadsheetExport.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "widgets/ExportGridView.h"

#include <QDate>
#include <QDir>
#include <QtTest>

#include <functional>
#include <memory>

using Answer = Messages::Answer;

namespace {
// Each value decides three things in exportButton: what lies in the folder before the screen
// opens, which answers are queued before the click, and which messages must be logged after it.
// ReadFailure goes only as far as the opening and never presses the button.
enum class Case { EmptyArchive, AnswerNo, WriteFailure, ReadFailure };

// What differs from one export screen to the next, so that one test body serves them all. The
// member description is a plain function pointer, so only a function or a lambda without captures
// can be stored in it.
struct ExportScreen {
    std::function<QDialog *(QWidget *)> make;
    QString archive;
    QString file;
    const ExportDescription &(*description)();
};

const QDate chosenDay(2014, 5, 26);

// The day is set before the dialog is handed back, so it is in place when the test shows the
// screen. Going through QDialog lets the instances for different screens fit the same make member.
template<typename Screen> QDialog *agendaExport(QWidget *caller)
{
    auto *screen = new Screen(caller);
    screen->setChosenDay(chosenDay);
    return screen;
}

// Turns a row's screen name into its factory, file names and description. The last return is the
// fallback: a name matching none of the tests above, a misspelt one included, gets the monthly
// screen, so a new screen needs its own branch here.
ExportScreen exportScreen(const QString &name)
{
    if (name == u"TfrmExpClienti")
        return {[](QWidget *caller) -> QDialog * { return new TfrmExpClienti(caller); }, ClientRecord::fileName(),
                QStringLiteral("Clienti.xls"), &ClientExport::description};
    if (name == u"TfrmExpScadenzario")
        return {[](QWidget *caller) -> QDialog * { return new TfrmExpScadenzario(caller); },
                AppointmentRecord::fileName(), QStringLiteral("Riepilogo_Appuntamenti.xls"),
                []() -> const ExportDescription & {
                    // AppointmentExports::description takes an argument and the member's pointer
                    // type takes none, so the lambda fixes the argument.
                    return AppointmentExports::description(AppointmentExports::Export::Archive);
                }};
    if (name == u"TfrmExpImminenti")
        return {&agendaExport<TfrmExpImminenti>, AppointmentRecord::fileName(),
                QStringLiteral("Appuntamenti_Imminenti.xls"), []() -> const ExportDescription & {
                    return AppointmentExports::description(AppointmentExports::Export::Imminent);
                }};
    if (name == u"TfrmExpGiornaliere")
        return {&agendaExport<TfrmExpGiornaliere>, AppointmentRecord::fileName(),
                QStringLiteral("Appuntamenti_Giornalieri.xls"), []() -> const ExportDescription & {
                    return AppointmentExports::description(AppointmentExports::Export::Day);
                }};
    return {&agendaExport<TfrmExpMensili>, AppointmentRecord::fileName(), QStringLiteral("Appuntamenti_Mensili.xls"),
            []() -> const ExportDescription & {
                return AppointmentExports::description(AppointmentExports::Export::Month);
            }};
}

// Compared as a whole with the logged text, so accents and the kind of line breaks count too.
const QString exportQuestion = QStringLiteral(
    "L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di schede presenti in archivio."
    "\r\n\r\nSi vuole esportare i dati adesso?");
const QString openQuestion = QStringLiteral(
    "Le schede in archivio sono state esportate con successo.\r\n\r\nSi vuole aprire il file di Excel?");
const QString failureMessage = QStringLiteral(
    "Attenzione: il sistema non permette di esportare i dati.\n\r\n\rAccertarsi che il file di Excel non sia già aperto.");
} // namespace

// Has to stand at global scope and ahead of the first addColumn<Case> or QFETCH, which need the
// metatype to carry a Case through the data table.
Q_DECLARE_METATYPE(Case)

class TestExportRoutine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Messages::setTestMode(true);
        Shell::setTestMode(true);
    }
    void init()
    {
        // The logs are shared by the whole run. Clearing them before each row makes log()[0] the
        // first message of that row.
        Messages::clearLog();
        Shell::clearOpened();
    }

    void exportButton_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<Case>("exportCase");
        const char *const screens[] = {"TfrmExpClienti", "TfrmExpScadenzario", "TfrmExpImminenti", "TfrmExpGiornaliere",
                                       "TfrmExpMensili"};
        const std::pair<const char *, Case> cases[] = {{"empty archive", Case::EmptyArchive},
                                                       {"answer No", Case::AnswerNo},
                                                       {"write failure", Case::WriteFailure},
                                                       {"read failure", Case::ReadFailure}};
        // Every screen meets every case: 5 screens by 4 cases give 20 rows, named like
        // "TfrmExpClienti, answer No".
        for (const char *screen : screens)
            for (const auto &[name, exportCase] : cases)
                QTest::addRow("%s, %s", screen, name) << QString::fromLatin1(screen) << exportCase;
    }

    void exportButton()
    {
        QFETCH(QString, screen);
        QFETCH(Case, exportCase);
        const ExportScreen subject = exportScreen(screen);
        // Declared before the dialog, hence destroyed after it: the folder is still there while
        // the screen closes.
        TempProgramFolder folder;
        // No archive yet, or one that cannot be read.
        if (exportCase == Case::ReadFailure)
            QVERIFY(QDir(folder.path()).mkdir(subject.archive));
        // A directory already bearing the export's name keeps a file of that name from being
        // opened for writing, without touching permissions.
        if (exportCase == Case::WriteFailure)
            QVERIFY(QDir(folder.path()).mkdir(subject.file));

        QWidget caller;
        // The dialog is a child of caller but is owned here. Being declared later it is destroyed
        // first and leaves its parent's list of children; in the opposite order the caller would
        // delete it and the pointer would do so again.
        std::unique_ptr<QDialog> dialog(subject.make(&caller));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto *grid = dialog->findChild<ExportGridView *>();
        QVERIFY(grid);
        // Whatever happened to the archive, the grid is there, empty, and nothing is said.
        QCOMPARE(grid->rowCountShown(), 0);
        QVERIFY(Messages::log().isEmpty());
        // With an unreadable archive the quiet opening is all that is checked.
        if (exportCase == Case::ReadFailure)
            return;
        QCOMPARE(folder.fileSize(subject.archive), qint64(0)); // made, empty, by the opening

        // Answers are queued before the click, because the questions come up while the click is
        // being handled. The empty archive needs two: Yes to exporting, then No to opening the
        // result. The write failure queues none and still expects the export to go on past its
        // question.
        if (exportCase == Case::AnswerNo) {
            Messages::queueAnswer(Answer::No);
        } else if (exportCase == Case::EmptyArchive) {
            Messages::queueAnswer(Answer::Yes);
            Messages::queueAnswer(Answer::No);
        }
        auto *esporta = dialog->findChild<QWidget *>(QStringLiteral("cmdEsporta"));
        QVERIFY(esporta);
        QTest::mouseClick(esporta, Qt::LeftButton, {}, esporta->rect().center());

        QVERIFY(!Messages::log().isEmpty());
        QCOMPARE(Messages::log()[0].kind, Messages::Kind::Confirmation);
        QCOMPARE(Messages::log()[0].text, exportQuestion);
        // Holds for all the cases that get here: the only one that offers to open the file has No
        // as its second answer.
        QVERIFY(Shell::opened().isEmpty());
        switch (exportCase) {
        case Case::EmptyArchive:
            // The header alone.
            QCOMPARE(Messages::log().size(), 2);
            QCOMPARE(Messages::log()[1].text, openQuestion);
            // Compared byte for byte with what the exporter makes from the same description and no
            // rows.
            QCOMPARE(folder.readFile(subject.file), SpreadsheetExport::fileBytes(subject.description(), {}));
            break;
        case Case::AnswerNo:
            QCOMPARE(Messages::log().size(), 1);
            // Here -1 means that there is no file at all, as against the 0 of the empty archive
            // above.
            QCOMPARE(folder.fileSize(subject.file), qint64(-1));
            break;
        case Case::WriteFailure:
            QCOMPARE(Messages::log().size(), 2);
            QCOMPARE(Messages::log()[1].kind, Messages::Kind::Plain);
            QCOMPARE(Messages::log()[1].text, failureMessage);
            // The obstacle must still be a directory: a failed export may not remove or replace
            // it.
            QVERIFY(QFileInfo(folder.filePath(subject.file)).isDir());
            break;
        // Not reached, since this case returned before the click; it keeps the switch complete
        // over the enum.
        case Case::ReadFailure:
            break;
        }
    }
};

QTEST_MAIN(TestExportRoutine)
#include "tst_exportroutine.moc"
