#pragma once
#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <QUrl>

class QLabel;
class QPushButton;
class QTableWidget;

// Tomorrow's reminders in one pass: tomorrow's appointments not done, in time order,
// each with its client, mobile number and its own WhatsApp reminder (the address the
// reminder screen builds). Nothing is sent from here: a line's button opens WhatsApp
// Web with the message ready, and the user sends it there. A reminder opened since the
// program started, from here or from the reminder screen, is shown as sent.
class TfrmPromemoria : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Promemoria degli appuntamenti di domani");
    static inline const QString noMobile = QStringLiteral("Nessun numero di cellulare");
    static inline const QString sent = QStringLiteral("Inviato");
    static inline const QString toSend = QStringLiteral("Da inviare");

    struct Appointment {
        qint64 position = 0;
        QString data, ora, contatto, cel, causale;
        QUrl reminder; // empty without a mobile number
    };

    explicit TfrmPromemoria(QWidget *parent = nullptr);

    // The appointments of `day` not done (flag exactly "No"), in time order (equal times
    // in file order). A record whose date cannot be read is passed over; an archive that
    // cannot be read stops the walk with `failed` set, keeping what was read.
    struct Day {
        QList<Appointment> appointments;
        bool failed = false;
    };
    static Day appointmentsOf(const QDate &day);

    // The reminders opened since the program started.
    static void noteSent(const QUrl &reminder);
    static bool wasSent(const QUrl &reminder);

    QTableWidget *grid() const { return grdPromemoria; }
    const QList<Appointment> &appointments() const { return m_appointments; }

private slots:
    void btnInviaClick(int row);

private:
    void buildLayout();
    void load();
    void showState(int row);

    QDate m_day;
    QList<Appointment> m_appointments;
    QLabel *lblTitolo = nullptr;
    QLabel *lblConta = nullptr;
    QLabel *lblVuoto = nullptr;
    QTableWidget *grdPromemoria = nullptr;
    QPushButton *btnChiudi = nullptr;
};
