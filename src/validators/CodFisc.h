#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// Checks the check character of a codice fiscale; writes nothing back.
class TfrmCodFisc : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCodFisc(QWidget *parent = nullptr);
    // Opened from a card: the value to check, as the card hands it over.
    TfrmCodFisc(QWidget *parent, const QString &value);

    static inline const QString caption = QStringLiteral(" Controllo codice fiscale");
    static inline const QString hint = QStringLiteral(
        "Immettere il codice fiscale e premere il pulsante di controllo.");
    static inline const QString msgLength = QStringLiteral(
        "Attenzione: il codice fiscale deve essere composto da 16 caratteri alfanumerici.");
    static inline const QString msgValid = QStringLiteral("Il codice fiscale digitato è VALIDO.");
    static inline const QString msgWrong = QStringLiteral("Attenzione: il codice fiscale digitato è ERRATO.");

protected:
    void showEvent(QShowEvent *e) override;

private slots:
    void txtCodFiscChange();
    void btnControllaClick();
    void btnChiudiClick();

private:
    QLineEdit *txtCodFisc;
    QPushButton *btnControlla;
    QPushButton *btnChiudi;
};
