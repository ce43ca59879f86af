#pragma once
#include "common/SpreadsheetExport.h"

#include <QAbstractTableModel>
#include <QTableView>

// One column of an export screen's grid: header, width on screen, and whether the
// user may change its cells by typing.
struct GridColumn {
    QString header;
    int width;
    bool editable = false;
};

// The rows' texts, column 0 ("N.") included; an edit changes only this model.
class ExportGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setColumns(QList<GridColumn> columns);
    void setRows(ExportGrid rows);
    const ExportGrid &rows() const { return m_rows; }
    const QList<GridColumn> &columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<GridColumn> m_columns;
    ExportGrid m_rows;
};

// An export screen's grdRecords: a string grid with a fixed header row, alternating
// row colours and rows 21 high, filled in one go after the walk; the export reads
// the model as the user left it.
class ExportGridView : public QTableView
{
    Q_OBJECT
public:
    explicit ExportGridView(QWidget *parent = nullptr);

    void setColumns(const QList<GridColumn> &columns);
    void setRows(ExportGrid rows);
    const ExportGrid &rows() const { return m_model->rows(); }
    int rowCountShown() const { return m_model->rowCount(); }
    QString cellText(int row, int column) const;
    ExportGridModel *gridModel() const { return m_model; }

private:
    ExportGridModel *m_model;
};
