#pragma once
#include "appointments/AppointmentExports.h"
#include "widgets/ExportGridView.h"

#include <QDate>
#include <QDialog>

#include <memory>

class QLabel;
class HoverHints;

// The three agenda export screens: a grid of the chosen appointments with all their
// fields in date and time order, written to a spreadsheet file. They differ only in
// the export (its selection rule and its table of columns) and the title picture.
class AgendaExportScreen : public QDialog
{
    Q_OBJECT
public:
    using Selection = AppointmentExports::Export; // Imminent, Day or Month

    // The chosen day of the day and month screens: the agenda's calendar date. Until
    // it is set, today.
    void setChosenDay(const QDate &day) { m_chosenDay = day; }
    QDate chosenDay() const;

    Selection selection() const { return m_selection; }
    const ExportDescription &description() const;
    ExportGridView *grid() const { return m_grid; }

    // The grid's columns: "N.", then the export's table.
    static QList<GridColumn> gridColumns(Selection selection);
    static QString helpText();

    static inline const QString helpTitle = QStringLiteral("Visualizzazione appuntamenti");
    static inline const QString startText = QStringLiteral("Esportazione archivio in Microsoft Excel.");
    static constexpr int keyColumn = 14;

protected:
    AgendaExportScreen(Selection selection, const QString &name, const QString &caption, QWidget *parent);
    void showEvent(QShowEvent *event) override;

private slots:
    void FormShow();
    void cmdEsportaClick();
    void cmdGuidaClick();
    void cmdEsciClick();

private:
    void buildLayout(const QString &titlePicture);

    Selection m_selection;
    QDate m_chosenDay;
    bool m_filled = false;
    ExportGridView *m_grid = nullptr;
    QLabel *m_panInfo = nullptr;
    HoverHints *m_hints = nullptr;
};
