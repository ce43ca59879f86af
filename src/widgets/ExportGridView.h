#pragma once
#include "common/SpreadsheetExport.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QTableView>

#include <memory>
#include <vector>

// One column of an export screen's grid: header, width on screen, and whether the
// user may change its cells by typing.
struct GridColumn {
    QString header;
    int width;
    bool editable = false;
};

// The grid's cells, read from a row source when shown (column 0 "N." included); the
// user's edits are kept beside the source and win over its text. The rows may be
// shown in another order than the source's; an edit stays with its row.
class ExportGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ExportGridModel(QObject *parent = nullptr);

    void setColumns(QList<GridColumn> columns);
    void setRows(std::unique_ptr<ExportRows> rows);
    void setRows(ExportGrid rows);
    const QList<GridColumn> &columns() const { return m_columns; }

    // Puts the rows in the order of column `column`'s text, compared in the collation
    // of the user's locale without regard to case; rows with equal texts keep their
    // order. Edits move with their rows.
    void sortByColumn(int column);

    // The rows as the user left them: order and edits. What the export writes.
    const ExportRows &shown() const { return m_shown; }
    // A copy of every cell as text.
    ExportGrid rows() const { return m_shown.toGrid(int(m_columns.size())); }
    qsizetype editCount() const { return m_edits.size(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // An edit is kept as the export file will hold it (best fit of the code page).
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // The source rows behind the shown order, with the edits on top.
    class Shown : public ExportRows
    {
    public:
        explicit Shown(const ExportGridModel &model)
            : m_model(model)
        {
        }
        qsizetype count() const override;
        QString text(qsizetype row, int column) const override;
        void write(qsizetype row, int column, ExportCell &cell) const override;

    private:
        const ExportGridModel &m_model;
    };

    qsizetype sourceRow(qsizetype row) const { return m_order.empty() ? row : m_order[size_t(row)]; }
    static quint64 editKey(qsizetype sourceRow, int column) { return (quint64(sourceRow) << 16) | quint64(column); }

    QList<GridColumn> m_columns;
    std::unique_ptr<ExportRows> m_source;
    std::vector<qsizetype> m_order; // shown row -> source row; empty: the source's order
    QHash<quint64, QString> m_edits; // by source row and column
    Shown m_shown{*this};
};

// An export screen's grdRecords: a string grid with a fixed header row, alternating
// row colours and rows 21 high, filled in one go after the walk; the export reads
// the model as the user left it. A cell being edited shows what the file will get:
// the text passes through the code page's best fit as it is typed.
class ExportGridView : public QTableView
{
    Q_OBJECT
public:
    explicit ExportGridView(QWidget *parent = nullptr);

    void setColumns(const QList<GridColumn> &columns);
    void setRows(std::unique_ptr<ExportRows> rows);
    void setRows(ExportGrid rows);
    const ExportRows &shownRows() const { return m_model->shown(); }
    ExportGrid rows() const { return m_model->rows(); }
    int rowCountShown() const { return m_model->rowCount(); }
    QString cellText(int row, int column) const;
    ExportGridModel *gridModel() const { return m_model; }
    // Every part of the grid the mouse can be over (the cells, the header, the scroll
    // bars), for the screen's hover hints.
    QList<QWidget *> hoverSurfaces();

private:
    ExportGridModel *m_model;
};

class QComboBox;
class QWidget;

// The export button of the five export screens: asks whether to export, writes the
// grid as the user left it (read cell by cell as the file is written, never copied)
// in the format the shop chose, asks whether to open the file and hands it to the
// desktop; a failure to write gives the export's failure message. Returns true when
// the file was written.
bool runExport(QWidget *screen, const ExportDescription &description, const ExportRows &rows);

namespace ExportRoutine {
// The format of every export, chosen once for all five screens and kept with the
// program's settings; .xls until the shop chooses.
ExportFormat format();
// False when the settings could not be written.
bool setFormat(ExportFormat format);

// The format's drop-down ("cboFormato"), beside an export screen's export button: it
// shows the format in force and changes it for every export screen.
QComboBox *addFormatChoice(QWidget *exportButton);

// Tests: the settings file to use instead of the user's; empty restores it.
void setSettingsOverride(const QString &file);
}
