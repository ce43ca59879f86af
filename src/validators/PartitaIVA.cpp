/*
 * Lets the user check one partita IVA and, when it is valid, adds which VAT office its digits
 * point to. CheckScreen::build() is asked for a digits-only field, so no edit handler is connected
 * here. The check button tests the length, then the check digit, and looks up the office only for
 * a valid number. A wrong length keeps the dialog open; either verdict closes it.
 */
#include "validators/PartitaIVA.h"

#include "common/Text.h"
#include "platform/Messages.h"
#include "validators/CheckScreen.h"
#include "validators/TaxChecks.h"
#include "widgets/ScreenKit.h"

#include <QLineEdit>
#include <QPushButton>

TfrmPartitaIva::TfrmPartitaIva(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPartitaIVA"));
    const CheckScreen::Controls c = CheckScreen::build(
        this,
        {QSize(480, 254), caption, Screen::picturePath(QStringLiteral("PartitaIva_imgTitolo")), hint,
         QStringLiteral("txtPartitaIva"), TaxChecks::partitaIvaLength, true});
    txtPartitaIva = c.field;
    btnControlla = c.btnControlla;
    btnChiudi = c.btnChiudi;

    connect(btnControlla, &QPushButton::clicked, this, &TfrmPartitaIva::btnControllaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmPartitaIva::btnChiudiClick);
}

// The text is set once the delegated constructor has made the field, and it bypasses the digits
// validator, so the check below can still meet other characters.
TfrmPartitaIva::TfrmPartitaIva(QWidget *parent, const QString &value)
    : TfrmPartitaIva(parent)
{
    txtPartitaIva->setText(value);
}

void TfrmPartitaIva::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    txtPartitaIva->setFocus(Qt::OtherFocusReason);
}

void TfrmPartitaIva::btnControllaClick()
{
    // Not trimmed: blanks count, and make the number wrong.
    const QString number = Text::asciiUpper(txtPartitaIva->text());
    if (number.size() != TaxChecks::partitaIvaLength) {
        Messages::warning(msgLength, this);
        txtPartitaIva->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (TaxChecks::isValidPartitaIva(number)) {
        const QString code = TaxChecks::partitaIvaOfficeCode(number);
        const QString office = TaxChecks::partitaIvaOffice(code);
        // A correct check digit does not mean a known office: 12345678903 is valid, but its code
        // 890 is not in the table, so the message quotes the code instead of a town.
        const QString officeSentence = office.isEmpty() ? msgOfficeUnknown.arg(code) : msgOffice + office + u'.';
        Messages::information(msgValid + Text::paragraphBreak.toString() + officeSentence, this);
    } else {
        Messages::warning(msgWrong + Text::paragraphBreak.toString() + msgNoOffice, this);
    }
    close();
}

void TfrmPartitaIva::btnChiudiClick()
{
    close();
}
