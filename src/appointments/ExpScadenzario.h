/*
 * Declares the export window, whose grid is public while the loading and the commands stay
 * private.
 */
#pragma once
#include <QDialog>

class QLabel;
class ExportGridView;
class HoverHints;

// The whole appointment archive in a grid, written to Riepilogo_Appuntamenti.xls.
class TfrmExpScadenzario : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Esportazione archivio appuntamenti");
    static inline const QString startText = QStringLiteral("Esportazione archivio in Microsoft Excel.");
    static inline const QString helpTitle = QStringLiteral("Esportazione archivio appuntamenti in Excel");

    explicit TfrmExpScadenzario(QWidget *parent = nullptr);

    ExportGridView *grdRecords;
    static QString helpText();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void cmdEsportaClick();
    void cmdGuidaClick();
    void cmdEsciClick();

private:
    // Runs from showEvent, not from the constructor, so the grid has columns but no rows until the
    // window is first shown.
    void fillGrid();
    QLabel *panInfo;
    // Writes its hints into panInfo, so that label has to exist first.
    HoverHints *m_hints;
};
