#pragma once
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;
class TfrmPassword;

// The change-password screen, reached from the login screen only: the old password
// is always asked before the store is written.
class TfrmCambiaPassword : public QWidget
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Cambia password");
    static inline const QString wrongOldPassword = QStringLiteral("Attenzione: vecchia password errata.");
    static inline const QString notConfirmed = QStringLiteral(
        "Attenzione: la nuova password non è stata confermata correttamente. "
        "E' necessario reinserire entrambi i valori.");
    static inline const QString changed = QStringLiteral("Modifica della password completata con successo.");
    static inline const QString changeError = QStringLiteral(
        "Attenzione: si è verificato un errore durante la procedura di modifica della password. "
        "Si consiglia di reinstallare il software.");

    explicit TfrmCambiaPassword(QWidget *parent = nullptr);

    // The login screen that every way out of this screen leads back to.
    void setLoginScreen(TfrmPassword *screen);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private slots:
    void txtChange();
    void cmdOKClick();
    void cmdEsciClick();

private:
    QLineEdit *passwordField(const QString &label, const QString &name, const QString &highlight, int top);

    QLineEdit *txtPasswordOld;
    QLineEdit *txtPasswordNew;
    QLineEdit *txtConferma;
    QPushButton *cmdEsci;
    QPushButton *cmdOK;
    QWidget *panContainer;
    QPointer<TfrmPassword> m_login;
};
