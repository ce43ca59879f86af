/*
 * Finds another stored card that shares the codice fiscale or the mobile number of the card in
 * hand, and words the question put to the user. The comparison works on stored bytes during one
 * walk of the archive, where a codice fiscale match settles the search and a mobile match is only
 * kept in reserve. Text is decoded once the walk is over, and only for the match that is reported.
 */
#include "clients/ClientDuplicates.h"

#include "archive/ClientRecord.h"
#include "common/OtherRecords.h"

#include <string_view>

namespace {
using namespace ClientRecord;

// Folds a to z only, so 'a' (97) becomes 'A' (65), while bytes above 0x7F, such as accented
// letters, must match exactly.
inline unsigned char folded(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'a' && b <= 'z') ? (unsigned char)(b - 32) : b;
}

bool equalFolded(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i]))
            return false;
    return true;
}
} // namespace

std::optional<ClientDuplicates::Duplicate> ClientDuplicates::find(const Record &card, qint64 ownPosition)
{
    const auto &cfPlace = layout().places()[CodFisc];
    const auto &celPlace = layout().places()[Cel];
    const auto storedText = OtherRecords::text;
    const char *own = card.bytes().constData();
    const std::string_view cf = storedText(own, cfPlace);
    const std::string_view cel = storedText(own, celPlace);
    if (cf.empty() && cel.empty())
        return std::nullopt;

    // The first card with the same mobile is remembered while the walk looks on for a
    // codice fiscale, which says more.
    qint64 celAt = 0;
    QByteArray celRecord;
    qint64 cfAt = 0;
    QByteArray cfRecord;
    OtherRecords::walk(fileName(), Size, ownPosition, [&](const char *record, qint64 position) {
        if (!cf.empty() && equalFolded(storedText(record, cfPlace), cf)) {
            cfAt = position;
            cfRecord = QByteArray(record, Size);
            return true;
        }
        // Positions start at 1, so 0 means no match yet and later mobiles are skipped. With the
        // same mobile on cards 3 and 9, card 3 is kept. The number is compared byte for byte, so
        // different spacing is a different number.
        if (!celAt && !cel.empty() && storedText(record, celPlace) == cel) {
            celAt = position;
            celRecord = QByteArray(record, Size);
        }
        return false;
    });

    // The codice fiscale wins even when the mobile match comes earlier in the file.
    if (cfAt) {
        const Record other(layout(), cfRecord);
        return Duplicate{Duplicate::CodiceFiscale, card.text(CodFisc), other.text(Nome), cfAt};
    }
    if (celAt) {
        const Record other(layout(), celRecord);
        return Duplicate{Duplicate::Mobile, card.text(Cel), other.text(Nome), celAt};
    }
    return std::nullopt;
}

QString ClientDuplicates::question(const Duplicate &duplicate)
{
    const QString what = duplicate.kind == Duplicate::CodiceFiscale ? QStringLiteral("il codice fiscale ")
                                                                    : QStringLiteral("il numero di cellulare ");
    return QStringLiteral("Attenzione: ") + what + duplicate.value + QStringLiteral(" è già presente nella scheda di ")
        + duplicate.name + QStringLiteral(" (scheda n. ") + QString::number(duplicate.position)
        + QStringLiteral("). Salvare comunque?");
}
