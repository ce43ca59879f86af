#pragma once
#include "appointments/AppointmentCard.h"
#include "common/CardRules.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class HoverHints;

// The appointment card: one record of Archivio_Appuntamenti.pro at a time. Created
// once at start-up, shown by the agenda, hidden when closed.
class TfrmArchivio_Scadenze : public QWidget
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Cucivo - Schedario Appuntamenti");
    static inline const QString startText = QStringLiteral("Pronto per archiviare una nuova scheda...");
    static inline const QString helpTitle = QStringLiteral("App Schedario Appuntamenti");

    explicit TfrmArchivio_Scadenze(QWidget *parent = nullptr);

    // Every field from the record (blanks at both ends removed), the hidden time from
    // Ora, the checkbox ticked for "Sì", unticked for "No", left as it was for anything
    // else; the card is bound to `position`.
    void loadRecord(const Record &appointment, qint64 position);
    void setDateText(const QString &date);
    // A field's text as it stands on screen, saved or not (Ora: the hidden time label;
    // Ottemperata: "Sì" or "No" from the checkbox).
    QString fieldText(AppointmentRecord::Field field) const;
    bool doneTicked() const;

    // The record a save writes now: every field trimmed, Ora from the hidden label.
    Record currentRecord() const;
    qint64 position() const { return m_position.value(); }

    static QString helpText();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void cmdNuovoClick();
    void cmdDuplicaClick();
    void cmdSalvaClick();
    void cmdTrovaClick();
    void cmdAnteprimaClick();
    void cmdStampaClick();
    void cmdAssoltiClick();
    void cmdDaAssolvereClick();
    void cmdScadutiClick();
    void cmdEsportaClick();
    void cmdGuidaClick();
    void cmdEsciClick();
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();
    void impDataClick();
    void impContattoClick();
    void btnEmailClick();
    void btnWhatsAppClick();
    void txtEmailChange();

private:
    void buildLayout();
    QWidget *buildPanel();
    void buildTimeArea(QWidget *panel);
    void buildSections(QWidget *panel);
    void buildFields(QWidget *panel);
    void buildCommands(QWidget *panel);
    void buildNavigation(QWidget *panel);
    void emptyCard();
    void resetTime();
    void browse(BrowseMove move);
    void bind(qint64 position);
    void unbind();
    void leaveField(QWidget *field);
    LoadAppointment loader();
    ShownAppointment shown() const;

    QLineEdit *m_fields[AppointmentRecord::FieldCount] = {}; // text fields (not the time, flag)
    QComboBox *txtOreApp = nullptr;
    QComboBox *txtMinutiApp = nullptr;
    QLabel *lblOra = nullptr;
    QCheckBox *chkOttemperata = nullptr;
    QLabel *lblPosizione = nullptr;
    QLabel *panInfo = nullptr;
    HoverHints *m_hints = nullptr;
    CardPosition m_position;
};
