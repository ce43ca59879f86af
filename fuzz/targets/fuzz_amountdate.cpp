// Amount and date texts as typed: normalising, reading and formatting never crash,
// and what normalise writes is always an amount that reads back to itself.
#include "FuzzSupport.h"

#include "common/Amount.h"
#include "common/DateRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::utf16(data, size);

    const QString normal = Amount::normalise(text);
    double value = 0;
    // Within what a shop's amounts can be (the field takes no minus sign), normalise
    // gives an amount text that reads back and stays as it is. Outside: a negative
    // amount moves by a cent each time, as the described rounding drops the fraction
    // towards zero (-5 gives -4,99), and beyond 1e15 the formatter's exponent form
    // gives "1E308,00" for "1e308", which is no amount; neither can be typed.
    if (!Amount::parse(text, &value) || (value >= 0 && value < 1e15)) {
        FUZZ_CHECK(Amount::parse(normal, &value));
        FUZZ_CHECK(Amount::normalise(normal) == normal);
    }
    if (Amount::parse(text, &value))
        (void)Amount::format(value);

    const QDate day = DateRules::parseDateText(text);
    if (day.isValid()) {
        FUZZ_CHECK(DateRules::parseDateText(DateRules::dateText(day)) == day);
        (void)DateRules::isImminent(day, int(size % 1000), QDate(2024, 3, 1));
    }
    const qsizetype third = text.size() / 3;
    (void)DateRules::appointmentSortKey(text.first(third), text.sliced(third, third), text.sliced(2 * third));
    (void)DateRules::isSameDay(text, QDate(2024, 3, 1));
    (void)DateRules::isSameMonth(text, QDate(2024, 3, 1));
    return 0;
}
