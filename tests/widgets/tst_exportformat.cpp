// The export format chosen once on an export screen: the drop-down beside the export
// button, kept with the settings for every export screen, and the export routine
// writing that format under the same name with its own extension.
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "widgets/ExportGridView.h"
#include "widgets/Picture.h"

#include "ScreenTestSupport.h"
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {
ExportDescription small()
{
    // The file name keeps its .xls ending here even for the .xlsx test, where the export is
    // expected as Prova.xlsx.
    return {QStringLiteral("Prova.xls"),
            QStringLiteral("<x:Name>Prova</x:Name>"),
            {{QStringLiteral("Cognome"), 120}, {QStringLiteral("CAP"), 80}}};
}

// An export screen as the five build theirs: the export button in a bar.
struct Screen {
    QWidget window;
    PictureButton *cmdEsporta;
    QComboBox *choice;
    Screen()
    {
        window.resize(862, 300);
        auto *bar = new QWidget(&window);
        bar->setGeometry(0, 0, 862, 60);
        // Owned through the bar by the window, so the pointer is good only while this Screen
        // lives.
        cmdEsporta = new PictureButton(bar);
        cmdEsporta->setObjectName(QStringLiteral("cmdEsporta"));
        cmdEsporta->setGeometry(712, 10, 37, 39);
        choice = ExportRoutine::addFormatChoice(cmdEsporta);
        window.show();
    }
};

// Picks a row (0 is .xls, 1 is .xlsx) with real mouse clicks, because QComboBox emits activated()
// for a user's choice but not for setCurrentIndex().
void choose(QComboBox *combo, int row)
{
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView *list = combo->view();
    QTRY_VERIFY(list->isVisible());
    // The drop-down takes no release that comes as quick as the rest of the opening click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // visualRect() answers in viewport coordinates, so the click must go to the viewport and not
    // to the list itself.
    const QRect line = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
    QTRY_VERIFY(!list->isVisible());
}
} // namespace

// The tests share one settings path, so init() and cleanup() around each of them keep a format
// chosen in one from reaching the next.
class TestExportFormat : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ExportRoutine::setSettingsOverride(m_settings.filePath(QStringLiteral("Cucivo.conf")));
        Messages::setTestMode(true);
        Messages::clearLog();
        Shell::setTestMode(true);
        Shell::clearOpened();
    }
    void cleanup()
    {
        // The temporary directory outlives the single test; a file left in it would carry .xlsx
        // into a test that expects the default.
        QFile::remove(m_settings.filePath(QStringLiteral("Cucivo.conf")));
        ExportRoutine::setSettingsOverride(QString());
        Messages::setTestMode(false);
        Shell::setTestMode(false);
    }

    void xlsIsTheDefault()
    {
        TempProgramFolder folder;
        Screen screen;
        QCOMPARE(screen.choice->currentText(), QStringLiteral("File .xls"));
        QVERIFY(screen.choice->geometry().right() < screen.cmdEsporta->geometry().left());
        // The row has three cells for two described columns: the first is the row number's place,
        // left empty here.
        QVERIFY(runExport(&screen.window, small(),
                          GridRows({{QString(), QStringLiteral("Rossi"), QStringLiteral("00123")}})));
        // The content is checked as well as the name: HTML for .xls, and in the next test the ZIP
        // signature "PK" for .xlsx.
        QVERIFY(folder.readFile(QStringLiteral("Prova.xls")).startsWith("<html"));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("Prova.xlsx"))));
    }

    void chosenOnceForEveryExportScreen()
    {
        TempProgramFolder folder;
        {
            // This screen is destroyed at the end of the block, so the next one cannot take the
            // format from a living drop-down.
            Screen first;
            choose(first.choice, 1);
            QCOMPARE(first.choice->currentText(), QStringLiteral("File .xlsx"));
        }
        Screen another;
        QCOMPARE(another.choice->currentText(), QStringLiteral("File .xlsx"));
        QVERIFY(runExport(&another.window, small(),
                          GridRows({{QString(), QStringLiteral("Rossi"), QStringLiteral("00123")}})));
        QVERIFY(folder.readFile(QStringLiteral("Prova.xlsx")).startsWith("PK"));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("Prova.xls"))));
        // The whole list is compared, so a second opening, a missing quote or the .xls name would
        // fail.
        QCOMPARE(Shell::opened(),
                 QStringList{u'"' + QDir::toNativeSeparators(folder.filePath(QStringLiteral("Prova.xlsx"))) + u'"'});

        // Choosing the default again must also be kept: the third screen is built afterwards and
        // has to start from .xls.
        choose(another.choice, 0);
        Screen third;
        QCOMPARE(third.choice->currentText(), QStringLiteral("File .xls"));
    }

private:
    QTemporaryDir m_settings;
};

QTEST_MAIN(TestExportFormat)
#include "tst_exportformat.moc"
