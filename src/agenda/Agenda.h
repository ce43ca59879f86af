#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QCalendarWidget;
class LinesList;
class Picture;

// The agenda: a read-only view of the appointment archive. Each time it is shown it
// lists the imminent appointments in date and time order and tells by its pictures,
// and by the notice sound, whether any exist. It opens the three export screens, the
// WhatsApp reminder of the selected appointment and the appointment card.
class TfrmAgenda : public QWidget
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Cucivo - Agenda Appuntamenti");
    static inline const QString helpTitle = QStringLiteral("App Agenda Appuntamenti");
    static inline const QString printTitle = QStringLiteral("Riepilogo appuntamenti imminenti");
    static inline const QString soundFile = QStringLiteral("Avviso.mp3");
    static inline const QString msgEmptyList = QStringLiteral(
        "Invio messaggio di WhatsApp non applicabile: la lista non contiene nessun appuntamento.");
    static inline const QString msgNoSelection = QStringLiteral(
        "Attenzione: selezionare dall'elenco il cliente a cui si desidera inviare il promemoria "
        "dell'appuntamento prima di fare clic sull'icona di WhatsApp.");

    explicit TfrmAgenda(QWidget *parent = nullptr);

    // The day chosen on the calendar; the day and month export screens are given it.
    QDate chosenDay() const;

    // The appointment of the selected line, read from the archive by its position.
    struct SelectedAppointment {
        QString data, ora, contatto, cel;
    };
    const std::optional<SelectedAppointment> &selectedAppointment() const { return m_selected; }

    static QString helpText();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void FormShow();
    void lstRecordsClick();
    void btnStampaClick();
    void btnExcelClick();
    void btnGiornoClick();
    void btnMeseClick();
    void btnWhatsAppClick();
    void btnPromemoriaClick();
    void btnArchivioClick();
    void imgGuidaClick();
    void imgEsciClick();

private:
    void buildLayout();
    void showNotice(bool imminentExist);

    QWidget *panContainer = nullptr;
    QCalendarWidget *calAppuntamenti = nullptr;
    LinesList *lstRecords = nullptr;
    Picture *imgPresenti = nullptr;
    Picture *imgAssenti = nullptr;
    Picture *imgAppuntamentiSI = nullptr;
    Picture *imgAppuntamentiNO = nullptr;
    QList<qint64> m_positions; // the record of each line, in list order
    std::optional<SelectedAppointment> m_selected;
};
