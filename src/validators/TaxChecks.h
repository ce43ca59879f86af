#pragma once
#include <QChar>
#include <QString>
#include <QStringView>

// Checks of the Italian tax identifiers and of the IBAN. Pure functions: no state,
// no files, safe on any input.
namespace TaxChecks {

inline constexpr int codiceFiscaleLength = 16;
inline constexpr int partitaIvaLength = 11;
inline constexpr int ibanLength = 27;

// The check character of a codice fiscale from its first 15 characters (letters
// a-z count as A-Z). The value tables cover "0" to "Z"; a character outside them
// has no value, and then there is no check character: the result is a null QChar,
// which no code can carry as its 16th character. Also null when the text is not
// 15 characters long.
QChar codiceFiscaleCheckChar(QStringView first15);

// True when the text is 16 characters long and its last one is the check character
// of the first 15 (letters a-z count as A-Z). Nothing else of the code is examined.
bool isValidCodiceFiscale(QStringView code16);

// The partita IVA check digit (Luhn) of the first ten digits, or -1 when the text
// is not ten ASCII digits.
int partitaIvaCheckDigit(QStringView first10);

// True when the text is exactly 11 ASCII digits and the last is the check digit.
bool isValidPartitaIva(QStringView number11);

// The town of the VAT office with this three-digit code; empty when the code is
// not in the table.
QString partitaIvaOffice(QStringView code3);

// The office code of a partita IVA: its characters 8 to 10 (fewer when shorter).
QString partitaIvaOfficeCode(QStringView number);

// The IBAN remainder from 0 to 96 (MOD 97-10): blanks removed, a-z raised, the first
// "IBAN" deleted, the first four characters moved to the end, letters replaced by
// 10..35, remainder by 97 taken nine digits at a time. A character that is neither
// a digit nor a letter A-Z gives 0, as does a text with no digits at all.
int ibanRemainder(QStringView text);

// The length rule of the screen: exactly 27 characters once blanks and control
// characters at both ends are removed.
bool hasIbanLength(QStringView text);

// Length rule and remainder together: the IBAN is valid when the remainder is 1.
bool isValidIban(QStringView text);

}
