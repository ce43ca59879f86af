/*
 * Lets the user check one codice fiscale and tells the verdict in a message. The constructor takes
 * its controls from CheckScreen::build(), and edits are raised and trimmed as they are typed. The
 * check button tests the length first and then the check character. A wrong length keeps the
 * dialog open for correction, while either verdict closes it.
 */
#include "validators/CodFisc.h"

#include "common/Text.h"
#include "platform/Messages.h"
#include "validators/CheckScreen.h"
#include "validators/TaxChecks.h"
#include "widgets/ScreenKit.h"

#include <QLineEdit>
#include <QPushButton>

TfrmCodFisc::TfrmCodFisc(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCodFisc"));
    const CheckScreen::Controls c = CheckScreen::build(
        this,
        {QSize(478, 254), caption, Screen::picturePath(QStringLiteral("CodFisc_imgTitolo")), hint,
         QStringLiteral("txtCodFisc"), TaxChecks::codiceFiscaleLength, false});
    txtCodFisc = c.field;
    btnControlla = c.btnControlla;
    btnChiudi = c.btnChiudi;

    connect(txtCodFisc, &QLineEdit::textEdited, this, &TfrmCodFisc::txtCodFiscChange);
    connect(btnControlla, &QPushButton::clicked, this, &TfrmCodFisc::btnControllaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmCodFisc::btnChiudiClick);
}

// The delegated constructor must run first, since it creates the field. setText() does not emit
// textEdited, so the value stays exactly as given until the user edits it.
TfrmCodFisc::TfrmCodFisc(QWidget *parent, const QString &value)
    : TfrmCodFisc(parent)
{
    txtCodFisc->setText(value);
}

void TfrmCodFisc::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    txtCodFisc->setFocus(Qt::OtherFocusReason);
}

void TfrmCodFisc::txtCodFiscChange()
{
    CheckScreen::raiseAndTrim(txtCodFisc);
}

void TfrmCodFisc::btnControllaClick()
{
    // Raised but not trimmed: 16 characters handed over with a blank behind them count as 17 and
    // get the length message.
    const QString code = Text::asciiUpper(txtCodFisc->text());
    if (code.size() != TaxChecks::codiceFiscaleLength) {
        Messages::warning(msgLength, this);
        txtCodFisc->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (TaxChecks::isValidCodiceFiscale(code))
        Messages::information(msgValid, this);
    else
        Messages::warning(msgWrong, this);
    close();
}

void TfrmCodFisc::btnChiudiClick()
{
    close();
}
