// The codice fiscale, partita IVA and IBAN checks on any text: no crash, results in
// their ranges, and a computed check character or digit makes the text valid.
#include "FuzzSupport.h"

#include "validators/TaxChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::utf16(data, size);
    using namespace TaxChecks;

    const QChar cf = codiceFiscaleCheckChar(text);
    if (!cf.isNull())
        FUZZ_CHECK(isValidCodiceFiscale(text + cf));
    (void)isValidCodiceFiscale(text);

    const int digit = partitaIvaCheckDigit(text);
    FUZZ_CHECK(digit >= -1 && digit <= 9);
    if (digit >= 0)
        FUZZ_CHECK(isValidPartitaIva(text + QChar(u'0' + digit)));
    (void)isValidPartitaIva(text);
    (void)partitaIvaOffice(partitaIvaOfficeCode(text));

    const int remainder = ibanRemainder(text);
    FUZZ_CHECK(remainder >= 0 && remainder <= 96);
    (void)isValidIban(text);
    (void)hasIbanLength(text);
    return 0;
}
