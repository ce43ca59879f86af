#include "clients/ClientDuplicates.h"

#include "archive/ClientRecord.h"
#include "archive/RecordStore.h"

#include <string_view>

namespace {
using namespace ClientRecord;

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
    const Place cfPlace = placeOf(CodFisc);
    const Place celPlace = placeOf(Cel);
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
    auto store = openStore(fileName(), Size);
    store->rewind();
    while (const char *record = store->next()) {
        const qint64 position = store->walkPosition();
        if (position == ownPosition)
            continue;
        if (!cf.empty() && equalFolded(storedText(record, cfPlace), cf)) {
            cfAt = position;
            cfRecord = QByteArray(record, Size);
            break;
        }
        if (!celAt && !cel.empty() && storedText(record, celPlace) == cel) {
            celAt = position;
            celRecord = QByteArray(record, Size);
        }
    }
    store->close();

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
