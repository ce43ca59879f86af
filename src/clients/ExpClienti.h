#pragma once
#include "clients/ClientExport.h"

#include <QDialog>
#include <QList>

class QLabel;
class ExportGridView;
class HoverHints;
class PictureButton;
struct GridColumn;

// The client archive export: the whole archive in a grid, a few columns editable,
// written as the grid stands to Clienti.xls through the shared export routine.
class TfrmExpClienti : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Esporta archivio clienti in Microsoft Excel");
    static inline const QString startText = QStringLiteral("Esportazione archivio in Microsoft Excel.");
    static inline const QString helpTitle = QStringLiteral("Esportazione archivio clienti in Excel");

    explicit TfrmExpClienti(QWidget *parent = nullptr);
    // The same over another description of the export (the grid and the file both follow it).
    TfrmExpClienti(QWidget *parent, const ClientExport::Table &table);

    // The grid's columns, "N." first, as the table describes them.
    static QList<GridColumn> gridColumns(const ClientExport::Table &table = ClientExport::table());
    static QString helpText();

    ExportGridView *grid() const { return grdRecords; }

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void FormShow();
    void cmdEsportaClick();
    void cmdGuidaClick();

private:
    ClientExport::Table m_table;
    ExportDescription m_file;
    ExportGridView *grdRecords = nullptr;
    PictureButton *cmdEsporta = nullptr;
    PictureButton *cmdGuida = nullptr;
    PictureButton *cmdEsci = nullptr;
    QLabel *panInfo = nullptr;
    HoverHints *m_hints = nullptr;
};
