#pragma once
#include <QDialog>
#include <QUrl>

class QLineEdit;
class QPushButton;
class PictureButton;

// The reminder of an appointment by WhatsApp: the agenda fills the four read-only
// fields with the selected appointment; the send picture hands the WhatsApp web
// address with the number and the reminder text to the desktop and closes.
class TfrmWhatsApp_Message : public QDialog
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Invio messaggio di WhatsApp");

    explicit TfrmWhatsApp_Message(QWidget *parent = nullptr);

    // The appointment to remind, each text trimmed.
    void setAppointment(const QString &data, const QString &ora, const QString &contatto, const QString &cel);

    // The send address: the number exactly as stored, then the reminder text.
    static QUrl reminderAddress(const QString &cel, const QString &ora, const QString &data);

    QLineEdit *txtData;
    QLineEdit *txtOra;
    QLineEdit *txtContatto;
    QLineEdit *txtCel;

private slots:
    void btnWhatsAppClick();
    void btnChiudiClick();

private:
    void buildLayout();

    PictureButton *btnWhatsApp = nullptr;
    QPushButton *btnChiudi = nullptr;
};
