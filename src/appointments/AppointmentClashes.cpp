#include "appointments/AppointmentClashes.h"

#include "archive/AppointmentRecord.h"
#include "archive/RecordStore.h"

#include <string_view>

namespace {
using namespace AppointmentRecord;

struct Place {
    int offset;
    int capacity;
};

Place placeOf(Field field)
{
    const RecordLayout::Field &f = layout().field(field);
    return {f.offset, f.capacity};
}

// The stored text of a field, blanks (code 32 or below) removed at both ends.
std::string_view storedText(const char *record, Place place)
{
    const char *field = record + place.offset;
    int length = static_cast<unsigned char>(field[0]);
    if (length > place.capacity)
        length = place.capacity;
    const char *begin = field + 1;
    const char *end = begin + length;
    while (begin < end && static_cast<unsigned char>(*begin) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(end[-1]) <= 32)
        --end;
    return {begin, size_t(end - begin)};
}

constexpr std::string_view notDoneFlag = "No";
} // namespace

std::optional<AppointmentClashes::Clash> AppointmentClashes::find(const Record &card, qint64 ownPosition)
{
    const Place date = placeOf(Data);
    const Place hour = placeOf(OreApp);
    const Place minute = placeOf(MinutiApp);
    const Place flag = placeOf(Ottemperata);
    const char *own = card.bytes().constData();
    const std::string_view ownDate = storedText(own, date);
    const std::string_view ownHour = storedText(own, hour);
    const std::string_view ownMinute = storedText(own, minute);
    if (storedText(own, flag) != notDoneFlag || ownDate.empty() || ownHour.empty() || ownMinute.empty())
        return std::nullopt;

    auto store = openStore(fileName(), Size);
    store->rewind();
    std::optional<Clash> clash;
    while (const char *record = store->next()) {
        const qint64 position = store->walkPosition();
        if (position == ownPosition || storedText(record, date) != ownDate || storedText(record, hour) != ownHour
            || storedText(record, minute) != ownMinute || storedText(record, flag) != notDoneFlag)
            continue;
        const Record other(layout(), QByteArray(record, Size));
        clash = Clash{position, other.text(Data), other.text(OreApp) + QLatin1Char(':') + other.text(MinutiApp),
                      other.text(Contatto), other.text(Causale)};
        break;
    }
    store->close();
    return clash;
}

QString AppointmentClashes::question(const Clash &clash)
{
    return QStringLiteral("Attenzione: il ") + clash.date + QStringLiteral(" alle ") + clash.time
        + QStringLiteral(" è già fissato un appuntamento con ") + clash.contact + QStringLiteral(" (")
        + clash.services + QStringLiteral("). Salvare comunque?");
}
