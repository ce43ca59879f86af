#include "widgets/ItalianFormats.h"

#include <QLocale>

namespace Screen {
void applyFormats()
{
    // Italian number forms: decimal separator ",". Dates are written and read by
    // DateRules as "dd/mm/yyyy" with the regional separator, never through the
    // locale's own short format, so only the numbers need the locale.
    QLocale italian(QLocale::Italian, QLocale::Italy);
    italian.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(italian);
}
}
