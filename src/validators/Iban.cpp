/*
 * Lets the user check one IBAN and tells the verdict in a message. The controls come from
 * CheckScreen::build(), and each user edit is raised and trimmed in the field. The check button
 * tests the length and then the remainder. Only a wrong length leaves the dialog open, with the
 * field focused again.
 */
#include "validators/Iban.h"

#include "common/Text.h"
#include "platform/Messages.h"
#include "validators/CheckScreen.h"
#include "validators/TaxChecks.h"
#include "widgets/ScreenKit.h"

#include <QLineEdit>
#include <QPushButton>

TfrmIban::TfrmIban(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmIban"));
    const CheckScreen::Controls c = CheckScreen::build(this,
                                                       {QSize(608, 270), caption,
                                                        Screen::picturePath(QStringLiteral("Iban_imgTitolo")), hint,
                                                        QStringLiteral("txtIban"), TaxChecks::ibanLength, false});
    txtIban = c.field;
    btnControlla = c.btnControlla;
    btnChiudi = c.btnChiudi;

    connect(txtIban, &QLineEdit::textEdited, this, &TfrmIban::txtIbanChange);
    connect(btnControlla, &QPushButton::clicked, this, &TfrmIban::btnControllaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmIban::btnChiudiClick);
}

// Filling the field needs the delegated constructor to have built it. No textEdited signal
// follows, so the given text is shown as it is.
TfrmIban::TfrmIban(QWidget *parent, const QString &value)
    : TfrmIban(parent)
{
    txtIban->setText(value);
}

void TfrmIban::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    txtIban->setFocus(Qt::OtherFocusReason);
}

void TfrmIban::txtIbanChange()
{
    CheckScreen::raiseAndTrim(txtIban);
}

void TfrmIban::btnControllaClick()
{
    // Blanks at the ends are dropped before counting, but those inside count: 27 characters
    // written in groups of four carry six blanks, make 33 and get the length message.
    const QString iban = Text::trimmed(txtIban->text());
    if (iban.size() != TaxChecks::ibanLength) {
        Messages::warning(msgLength, this);
        txtIban->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Remainder 1 is the only valid result; 0 also stands for a text with an unreadable character,
    // so it falls under the wrong verdict.
    if (TaxChecks::ibanRemainder(iban) == 1)
        Messages::information(msgValid, this);
    else
        Messages::warning(msgWrong, this);
    close();
}

void TfrmIban::btnChiudiClick()
{
    close();
}
