/*
 * Shows the rows to be exported in a grid whose cells can be edited, and runs the export to a
 * spreadsheet file. The model leaves its row source untouched and lays two things over it: a sort
 * order from shown row to source row, and the user's edits, keyed by source row and column. Its
 * Shown class reads through both, so the grid and the sort see the same texts. The export
 * functions keep the file format in the settings and read it again at each run.
 */
#include "widgets/ExportGridView.h"

#include "platform/Messages.h"
#include "widgets/OpenURL.h"
#include "widgets/StoredTextInput.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QStyledItemDelegate>

#include <memory>

namespace {
// The cell editor shows what the file will get, as the card fields do.
class StoredTextDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base class picks the editor; anything other than a line edit is returned without the
        // input rules.
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            StoredTextInput::install(line);
        return editor;
    }
};
} // namespace

// An empty source stands in until setRows(), so m_source is never null and the other methods use
// it without a test.
ExportGridModel::ExportGridModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_source(std::make_unique<GridRows>())
{
}

void ExportGridModel::setColumns(QList<GridColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

// The order and the edits refer to row numbers of the old source, so they go with it. A null
// argument becomes an empty source.
void ExportGridModel::setRows(std::unique_ptr<ExportRows> rows)
{
    beginResetModel();
    m_source = rows ? std::move(rows) : std::make_unique<GridRows>();
    m_order.clear();
    m_edits.clear();
    endResetModel();
}

void ExportGridModel::setRows(ExportGrid rows)
{
    setRows(std::make_unique<GridRows>(std::move(rows)));
}

void ExportGridModel::sortByColumn(int column)
{
    // Sorts the texts as shown, so edits count. The result numbers shown rows and must be
    // translated through the old order before that is replaced: with an old order of 2, 0, 1 and a
    // sort result of 1, 2, 0, the new order is 0, 1, 2. Edits need no change, since their keys use
    // source rows.
    std::vector<qsizetype> order = orderByColumn(m_shown, column);
    // The new order is over the shown rows; keep it over the source's.
    for (qsizetype &row : order)
        row = sourceRow(row);
    beginResetModel();
    m_order = std::move(order);
    endResetModel();
}

int ExportGridModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_source->count());
}

int ExportGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ExportGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Display and edit roles give the same text, so the editor opens with what the cell shows.
    return m_shown.text(index.row(), index.column());
}

// Records the edit over the source instead of changing it. The text passes through fitted() here
// too, which covers values that did not come from the cell editor.
bool ExportGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    m_edits.insert(editKey(sourceRow(index.row()), index.column()), StoredTextInput::fitted(value.toString()));
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags ExportGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() < m_columns.size() && m_columns.at(index.column()).editable)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ExportGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).header;
    return {};
}

qsizetype ExportGridModel::Shown::count() const
{
    return m_model.m_source->count();
}

QString ExportGridModel::Shown::text(qsizetype row, int column) const
{
    if (row < 0 || row >= count())
        return {};
    // Both lookups go by source row, so an edit stays with its record after sorting. The edit is
    // tried first and hides the source's text.
    const qsizetype source = m_model.sourceRow(row);
    if (!m_model.m_edits.isEmpty()) {
        const auto edit = m_model.m_edits.constFind(editKey(source, column));
        if (edit != m_model.m_edits.cend())
            return *edit;
    }
    return m_model.m_source->text(source, column);
}

// An edited cell is written as text, whatever the source would have written there; the rest is
// left to the source, which chooses its own form. Unlike text(), this does not test the row, so
// the caller must keep it from 0 to count() - 1.
void ExportGridModel::Shown::write(qsizetype row, int column, ExportCell &cell) const
{
    const qsizetype source = m_model.sourceRow(row);
    if (!m_model.m_edits.isEmpty()) {
        const auto edit = m_model.m_edits.constFind(editKey(source, column));
        if (edit != m_model.m_edits.cend()) {
            cell.text(*edit);
            return;
        }
    }
    m_model.m_source->write(source, column, cell);
}

ExportGridView::ExportGridView(QWidget *parent)
    : QTableView(parent)
    , m_model(new ExportGridModel(this))
{
    setObjectName(QStringLiteral("grdRecords"));
    setModel(m_model);
    setAlternatingRowColors(true);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(21);
    verticalHeader()->setMinimumSectionSize(21);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing on a cell starts editing at once, but only in columns whose flags allow it.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setItemDelegate(new StoredTextDelegate(this));
}

// Lists the viewports, headers and scroll bars separately because each is a widget that gets its
// own mouse events. The row header is hidden and so left out.
QList<QWidget *> ExportGridView::hoverSurfaces()
{
    return {this,
            viewport(),
            horizontalHeader(),
            horizontalHeader()->viewport(),
            verticalScrollBar(),
            horizontalScrollBar()};
}

void ExportGridView::setColumns(const QList<GridColumn> &columns)
{
    // The model must have its columns before the widths are set, since the header sizes only
    // sections that exist.
    m_model->setColumns(columns);
    for (int c = 0; c < columns.size(); ++c)
        setColumnWidth(c, columns.at(c).width);
}

void ExportGridView::setRows(std::unique_ptr<ExportRows> rows)
{
    m_model->setRows(std::move(rows));
}

void ExportGridView::setRows(ExportGrid rows)
{
    m_model->setRows(std::move(rows));
}

QString ExportGridView::cellText(int row, int column) const
{
    // Read through the model, so the result has the sort and the edits in it; a cell outside the
    // grid gives an empty text.
    return m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
}

// The export button.
namespace {
QString settingsOverride;
const QString formatKey = QStringLiteral("Esportazione/Formato");
const QString xlsxValue = QStringLiteral("xlsx");

// Opens the settings anew at each call, so a changed override file counts from the next read or
// write.
std::unique_ptr<QSettings> settings()
{
    if (!settingsOverride.isEmpty())
        return std::make_unique<QSettings>(settingsOverride, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Cucivo"),
                                       QStringLiteral("Cucivo"));
}
}

ExportFormat ExportRoutine::format()
{
    // A missing or unknown value falls back to .xls.
    return settings()->value(formatKey).toString() == xlsxValue ? ExportFormat::Xlsx : ExportFormat::Xls;
}

bool ExportRoutine::setFormat(ExportFormat format)
{
    auto s = settings();
    s->setValue(formatKey, format == ExportFormat::Xlsx ? xlsxValue : QStringLiteral("xls"));
    // setValue() may only keep the value in memory; a failed write shows in status() after sync().
    s->sync();
    return s->status() == QSettings::NoError;
}

QComboBox *ExportRoutine::addFormatChoice(QWidget *exportButton)
{
    auto *choice = new QComboBox(exportButton->parentWidget());
    choice->setObjectName(QStringLiteral("cboFormato"));
    choice->addItem(QStringLiteral("File .xls"));
    choice->addItem(QStringLiteral("File .xlsx"));
    choice->setToolTip(QStringLiteral("Formato dei file esportati: .xls (Excel 97-2003) oppure .xlsx "
                                      "(Excel 2007 e successivi, più leggero da aprire per archivi grandi)."));
    // The button must already have its final place, as its geometry is read just once. The list
    // starts 150 left of it and is 90 wide, leaving a gap of 60, and is centred on its height: 3
    // pixels down for a button 32 high.
    const QRect button = exportButton->geometry();
    choice->setGeometry(button.x() - 150, button.y() + (button.height() - 26) / 2, 90, 26);
    choice->setCurrentIndex(format() == ExportFormat::Xlsx ? 1 : 0);
    // activated comes only from the user's choice, so setting the index in code saves nothing.
    QObject::connect(choice, &QComboBox::activated, choice, [choice](int index) {
        const ExportFormat chosen = index == 1 ? ExportFormat::Xlsx : ExportFormat::Xls;
        if (!setFormat(chosen)) {
            Messages::warning(QStringLiteral("La scelta del formato non si è potuta salvare nelle impostazioni."),
                              choice->window());
            // Goes back to the format still in force, so the list does not show a choice that the
            // next export would ignore.
            choice->setCurrentIndex(format() == ExportFormat::Xlsx ? 1 : 0);
        }
    });
    // A widget added to a parent that is already visible stays hidden until it is shown.
    choice->show();
    return choice;
}

void ExportRoutine::setSettingsOverride(const QString &file)
{
    settingsOverride = file;
}

// Returns true once the file is written, whether or not the user then opens it; false when the
// user declines or the writing fails.
bool runExport(QWidget *screen, const ExportDescription &description, const ExportRows &rows)
{
    if (!Messages::confirm(SpreadsheetExport::exportQuestion, screen))
        return false;
    // Read once, so that the file opened at the end has the same format as the one written.
    const ExportFormat format = ExportRoutine::format();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SpreadsheetExport::writeExportFile(description, rows, format);
        QApplication::restoreOverrideCursor();
    } catch (const std::exception &) {
        // Override cursors stack, so each one set needs its own restore. On failure this comes
        // before the message, which would otherwise appear under a wait cursor.
        QApplication::restoreOverrideCursor();
        Messages::plain(SpreadsheetExport::failureMessage, screen);
        return false;
    }
    if (Messages::confirm(SpreadsheetExport::openQuestion, screen))
        TMisc::Open(QLatin1Char('"') + SpreadsheetExport::filePath(description, format) + QLatin1Char('"'));
    return true;
}
