/*
 * Decides whether an amount text can be read and rewrites it in normal form when the user leaves
 * the field.
 */
#include "widgets/AmountField.h"

#include "common/Amount.h"
#include "common/Text.h"

#include <QLineEdit>

#include <algorithm>

const QString unreadableAmountMessage = QStringLiteral(
    "Attenzione: l'importo indicato non è un numero valido. Indicarlo con le cifre e al più una virgola, ad esempio 12,50.");

bool amountUnreadable(const QString &text)
{
    // Only a text with an ASCII digit can be unreadable; a blank one or plain words go on to
    // normalise().
    const bool digits = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    double value;
    return digits && !Amount::parse(Text::trimmed(text), &value);
}

void leaveAmountField(QLineEdit *field)
{
    // A null field is ignored.
    if (field && !amountUnreadable(field->text()))
        field->setText(Amount::normalise(field->text()));
}
