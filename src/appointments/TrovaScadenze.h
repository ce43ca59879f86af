#pragma once
#include "appointments/AppointmentCard.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class LinesList;
class LiveSearch;
class PackedLines;

// The appointment search: up to ten criteria, all of which a listed appointment
// matches; the results can be searched, printed and, when the card opened the search
// (its hidden lblMemory then says "scadenze"), brought into the card.
class TfrmTrovaScadenze : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Trova appuntamenti in archivio");
    static inline const QString reportTitle = QStringLiteral("Riepilogo appuntamenti in archivio");

    explicit TfrmTrovaScadenze(QWidget *parent = nullptr, LoadAppointment load = {});

    QLineEdit *criterion(AppointmentRecord::Field field) const;

    QLabel *lblMemory;
    QWidget *panAvvio;
    QWidget *panContainer;
    LinesList *lstRecords;
    QLineEdit *txtTrova;
    QLabel *lblTrovate;
    QLabel *lblAttesa;
    // The appointments found as the criteria are typed, with their count.
    LinesList *lstAnteprima;
    QLabel *lblAnteprima;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private slots:
    void btnCercaMouseDown();
    void btnCercaClick();
    void btnTrovaClick();
    void btnStampaClick();
    void btnChiudiClick();
    void lstRecordsDblClick();
    void liveFound(const PackedLines &lines, bool failed);
    void liveCleared();

private:
    LoadAppointment m_load;
    QList<qint64> m_positions; // the record of each line
    QList<qint64> m_livePositions; // the same for the list shown while typing
    QList<std::pair<AppointmentRecord::Field, QLineEdit *>> m_criteria;
    QLabel *lblCriteri; // the number of given criteria
    QPushButton *btnCerca;
    QPushButton *btnTrova;
    LiveSearch *m_live;
};
