#pragma once
#include <QWidget>

#include <functional>

class QLabel;
class TfrmCambiaPassword;
class QLineEdit;
class QPushButton;

// The login screen, the application's main window.
class TfrmPassword : public QWidget
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Cucivo - Accesso al programma");
    static inline const QString prompt = QStringLiteral("Immetti la password e premi OK.");
    static inline const QString wrongPassword = QStringLiteral("Attenzione: password errata.");
    static inline const QString readError = QStringLiteral(
        "Attenzione: si è verificato un errore durante la procedura di lettura della password. "
        "Si consiglia di reinstallare il software.");

    explicit TfrmPassword(QWidget *parent = nullptr);

    // The change-password screen that "Cambia password" shows in place of this one,
    // asked for at the click (it is made on first use).
    void setChangePasswordScreen(std::function<TfrmCambiaPassword *()> screen);

    // Back to the start: empty field with the focus (after the change-password screen).
    void resetField();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void txtPasswordChange();
    void cmdOKClick();
    void cmdEsciClick();
    void btnCambiaPasswordClick();

private:
    QLabel *lblRigo05;
    QLineEdit *txtPassword;
    QWidget *effPassword;
    QPushButton *cmdOK;
    QPushButton *cmdEsci;
    QPushButton *btnCambiaPassword;
    std::function<TfrmCambiaPassword *()> m_changePassword;
};
