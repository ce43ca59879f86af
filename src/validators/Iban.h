#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// Checks a 27-character IBAN with the MOD 97-10 remainder; writes nothing back.
class TfrmIban : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmIban(QWidget *parent = nullptr);
    // Opened from a card: the value to check, as the card hands it over.
    TfrmIban(QWidget *parent, const QString &value);

    static inline const QString caption = QStringLiteral(" Controllo IBAN");
    static inline const QString hint = QStringLiteral("Immettere l'IBAN e premere il pulsante di controllo.");
    static inline const QString msgLength = QStringLiteral(
        "Attenzione: l'IBAN deve essere composto da 27 caratteri alfanumerici.");
    static inline const QString msgValid = QStringLiteral("L'IBAN digitato è VALIDO.");
    static inline const QString msgWrong = QStringLiteral("Attenzione: l'IBAN digitato è ERRATO!");

protected:
    void showEvent(QShowEvent *e) override;

private slots:
    void txtIbanChange();
    void btnControllaClick();
    void btnChiudiClick();

private:
    QLineEdit *txtIban;
    QPushButton *btnControlla;
    QPushButton *btnChiudi;
};
