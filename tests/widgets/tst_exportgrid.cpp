#include "TestSupport.h"

#include "archive/Windows1252.h"
#include "common/SpreadsheetExport.h"
#include "widgets/ExportGridView.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

#include <memory>

namespace {
// Three columns after "N.": a read-only name, an editable town, an editable key.
const QList<GridColumn> columns{
    {QStringLiteral("N."), 40, false},
    {QStringLiteral("Nome"), 120, false},
    {QStringLiteral("Città"), 120, true},
    {QStringLiteral("Chiave"), 80, true},
};

ExportDescription description()
{
    return {QStringLiteral("Griglia.xls"),
            QStringLiteral("<x:Name>Griglia</x:Name>"),
            {{QStringLiteral("Nome"), 100}, {QStringLiteral("Città"), 100}, {QStringLiteral("Chiave"), 100}}};
}

// `count` rows kept as stored bytes; the key runs backwards so sorting reverses them.
std::unique_ptr<StoredRows> storedRows(int count, ExportGrid *asText)
{
    auto rows = std::make_unique<StoredRows>(3, std::vector<StoredRows::Column>{{0}, {1}, {2}});
    for (int n = 1; n <= count; ++n) {
        const QByteArray name = "Cliente " + QByteArray::number(n) + " Ferr\xe0";
        const QByteArray town = n % 2 ? QByteArray("Forl\xec") : QByteArray();
        const QByteArray key = QByteArray::number(100000 - n);
        const std::string_view pieces[] = {std::string_view(name.constData(), size_t(name.size())),
                                           std::string_view(town.constData(), size_t(town.size())),
                                           std::string_view(key.constData(), size_t(key.size()))};
        rows->append(n, pieces);
        if (asText)
            asText->append(
                {QString::number(n), Windows1252::decode(name), Windows1252::decode(town), QString::fromLatin1(key)});
    }
    return rows;
}

// Types `text` into the current cell of the view as a user does and commits it.
void typeIntoCurrentCell(ExportGridView &view, const QString &text)
{
    QTest::keyClick(&view, Qt::Key_F2);
    auto *editor = view.viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits after the key event has been handled.
    QTRY_VERIFY(!view.viewport()->findChild<QLineEdit *>() || !view.viewport()->findChild<QLineEdit *>()->isVisible());
}
} // namespace

class TestExportGrid : public QObject
{
    Q_OBJECT

private slots:
    void cellsComeFromTheRowsAndEditsWin();
    void typedEditSurvivesScrollingAndSorting();
    void newRowsDropTheEdits();
    void gridOfTextsIsTheSameGrid();
};

// What the grid shows and what the export writes are the source's texts with the
// user's edits on top; read-only columns refuse edits.
void TestExportGrid::cellsComeFromTheRowsAndEditsWin()
{
    TempProgramFolder folder;
    ExportGridModel model;
    model.setColumns(columns);
    ExportGrid expected;
    model.setRows(storedRows(3, &expected));

    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.data(model.index(0, 1), Qt::DisplayRole).toString(), u"Cliente 1 Ferrà"_qs);
    QCOMPARE(model.data(model.index(1, 2), Qt::EditRole).toString(), QString());

    const struct {
        int row, column;
        const char16_t *typed;
        bool taken;
        const char16_t *kept = nullptr; // what the cell holds, when not the typed text
    } edits[] = {
        {0, 0, u"99", false}, // "N." is read-only
        {0, 1, u"Altro nome", false}, // read-only column
        {1, 2, u"  Città & <Co> ", true},
        {2, 3, u"", true}, // emptied
        {2, 2, u"Cantù", true},
        {0, 3, u"Zürich 李 😀", true, u"Zürich ? ?"}, // as the file will get it
    };
    for (const auto &e : edits) {
        const QString before = model.data(model.index(e.row, e.column), Qt::DisplayRole).toString();
        const QString kept = QString::fromUtf16(e.kept ? e.kept : e.typed);
        QCOMPARE(model.setData(model.index(e.row, e.column), QString::fromUtf16(e.typed), Qt::EditRole), e.taken);
        QCOMPARE(model.data(model.index(e.row, e.column), Qt::DisplayRole).toString(), e.taken ? kept : before);
        if (e.taken)
            expected[e.row][e.column] = kept;
    }
    QCOMPARE(model.editCount(), 4);
    QCOMPARE(model.rows(), expected);

    // Streamed from the model as shown, the file equals the one of the same rows as texts.
    SpreadsheetExport::writeExportFile(description(), model.shown());
    const QByteArray written = folder.readFile(QStringLiteral("Griglia.xls"));
    QCOMPARE(written, SpreadsheetExport::fileBytes(description(), expected));
    QVERIFY(written.contains("Citt\xe0 &amp; &lt;Co&gt;</td>"));
    QVERIFY(written.contains(">Cant\xf9</td>"));
}

// An edit typed into the real grid stays in its cell when the rows scroll out of
// sight and back, and moves with its row when the rows are sorted.
void TestExportGrid::typedEditSurvivesScrollingAndSorting()
{
    TempProgramFolder folder;
    ExportGridView view;
    view.resize(400, 200);
    view.setColumns(columns);
    ExportGrid expected;
    view.setRows(storedRows(500, &expected));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    view.setCurrentIndex(view.gridModel()->index(6, 2));
    typeIntoCurrentCell(view, u"Saronno"_qs);
    QCOMPARE(view.cellText(6, 2), u"Saronno"_qs);
    view.setCurrentIndex(view.gridModel()->index(7, 1)); // read-only: typing changes nothing
    QTest::keyClicks(&view, u"xyz"_qs);
    QCOMPARE(view.cellText(7, 1), expected[7][1]);

    view.scrollToBottom();
    QVERIFY(view.verticalScrollBar()->value() > 0);
    view.scrollToTop();
    QCOMPARE(view.cellText(6, 2), u"Saronno"_qs);

    view.gridModel()->sortByColumn(3);
    QCOMPARE(view.cellText(0, 0), u"500"_qs);
    QCOMPARE(view.cellText(493, 0), u"7"_qs);
    QCOMPARE(view.cellText(493, 2), u"Saronno"_qs);
    QCOMPARE(view.cellText(6, 2), expected[493][2]);

    expected[6][2] = u"Saronno"_qs;
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(view.rows(), expected);
    SpreadsheetExport::writeExportFile(description(), view.shownRows());
    QCOMPARE(folder.readFile(QStringLiteral("Griglia.xls")), SpreadsheetExport::fileBytes(description(), expected));

    // Sorting again, from the shown order, keeps the edit with its row.
    view.gridModel()->sortByColumn(1);
    int seventh = -1;
    for (int r = 0; r < view.rowCountShown(); ++r)
        if (view.cellText(r, 0) == u"7")
            seventh = r;
    QCOMPARE(view.cellText(0, 1), u"Cliente 1 Ferrà"_qs);
    QVERIFY(seventh != 493);
    QCOMPARE(view.cellText(seventh, 2), u"Saronno"_qs);
}

void TestExportGrid::newRowsDropTheEdits()
{
    ExportGridModel model;
    model.setColumns(columns);
    model.setRows(storedRows(2, nullptr));
    QVERIFY(model.setData(model.index(0, 2), u"Saronno"_qs, Qt::EditRole));
    model.setRows(storedRows(2, nullptr));
    QCOMPARE(model.editCount(), 0);
    QCOMPARE(model.data(model.index(0, 2), Qt::DisplayRole).toString(), u"Forlì"_qs);
}

// Rows held as texts go through the same model: short rows read as empty cells.
void TestExportGrid::gridOfTextsIsTheSameGrid()
{
    ExportGridModel model;
    model.setColumns(columns);
    model.setRows(ExportGrid{{u"1"_qs, u"Rossi"_qs}, {u"2"_qs, u"Verdi"_qs, u"Roma"_qs, u"k"_qs}});
    QCOMPARE(model.data(model.index(0, 3), Qt::DisplayRole).toString(), QString());
    QVERIFY(model.setData(model.index(0, 3), u"chiave"_qs, Qt::EditRole));
    QCOMPARE(
        model.rows(),
        (ExportGrid{{u"1"_qs, u"Rossi"_qs, QString(), u"chiave"_qs}, {u"2"_qs, u"Verdi"_qs, u"Roma"_qs, u"k"_qs}}));
    QCOMPARE(SpreadsheetExport::fileBytes(description(), model.shown()),
             SpreadsheetExport::fileBytes(description(), model.rows()));
}

QTEST_MAIN(TestExportGrid)
#include "tst_exportgrid.moc"
