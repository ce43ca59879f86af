#pragma once
#include <QString>

class QLineEdit;

// An amount field's leave rule: the text becomes amount text ("0,00" when blank). A
// text with digits that still is no number ("1,2,3") stays as typed, so the user sees
// it instead of a silent "0,00"; a save refuses it (amountUnreadable) with this warning.
void leaveAmountField(QLineEdit *field);
bool amountUnreadable(const QString &text);
extern const QString unreadableAmountMessage;
