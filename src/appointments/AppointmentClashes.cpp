/*
 * Looks for another open appointment in the same slot as the card and words the warning about it.
 * find() takes the card's stored fields, walks the archive comparing raw bytes, and builds a Clash
 * only for the first match, which question() turns into text.
 */
#include "appointments/AppointmentClashes.h"

#include "archive/AppointmentRecord.h"
#include "common/OtherRecords.h"

#include <string_view>

using namespace AppointmentRecord;

namespace {
constexpr std::string_view notDoneFlag = "No";
} // namespace

std::optional<AppointmentClashes::Clash> AppointmentClashes::find(const Record &card, qint64 ownPosition)
{
    const auto &date = layout().places()[Data];
    const auto &hour = layout().places()[OreApp];
    const auto &minute = layout().places()[MinutiApp];
    const auto &flag = layout().places()[Ottemperata];
    const auto storedText = OtherRecords::text;
    const char *own = card.bytes().constData();
    const std::string_view ownDate = storedText(own, date);
    const std::string_view ownHour = storedText(own, hour);
    const std::string_view ownMinute = storedText(own, minute);
    // A card already done or without a full date and time occupies no slot, so the archive is not
    // even opened.
    if (storedText(own, flag) != notDoneFlag || ownDate.empty() || ownHour.empty() || ownMinute.empty())
        return std::nullopt;

    std::optional<Clash> clash;
    // Returning false goes on to the next record, true ends the walk. Text is compared, not
    // numbers, so an hour stored as 9 does not match 09.
    OtherRecords::walk(fileName(), Size, ownPosition, [&](const char *record, qint64 position) {
        if (storedText(record, date) != ownDate || storedText(record, hour) != ownHour
            || storedText(record, minute) != ownMinute || storedText(record, flag) != notDoneFlag)
            return false;
        // The bytes are copied so that the texts can be decoded through Record, a cost paid only
        // for the match.
        const Record other(layout(), QByteArray(record, Size));
        clash = Clash{position, other.text(Data), other.text(OreApp) + QLatin1Char(':') + other.text(MinutiApp),
                      other.text(Contatto), other.text(Causale)};
        return true;
    });
    return clash;
}
QString AppointmentClashes::question(const Clash &clash)
{
    return QStringLiteral("Attenzione: il ") + clash.date + QStringLiteral(" alle ") + clash.time
        + QStringLiteral(" è già fissato un appuntamento con ") + clash.contact + QStringLiteral(" (") + clash.services
        + QStringLiteral("). Salvare comunque?");
}
