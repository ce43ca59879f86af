#pragma once
#include "archive/Record.h"
#include "archive/RecordStore.h"
#include "archive/TextField.h"

#include <string_view>

// What a card looks for before it saves (a slot booked twice, a client entered twice):
// the other records of its archive, read as stored in one walk.
namespace OtherRecords {
// A field's stored text, blanks (code 32 or below) removed at both ends; a damaged
// length byte is read as the field's capacity.
inline std::string_view text(const char *record, const RecordLayout::Place &field)
{
    return TextField::storedBytes(record + field.offset, field.capacity);
}

// Walks the archive `archiveName` (created empty when missing) in file order and calls
// visit(const char *record, qint64 position) for every record but the card's own
// (`ownPosition`, 0 for a card not yet saved), until visit returns true. The archive is
// closed after the walk; throws ArchiveError.
template<typename Visit> void walk(const QString &archiveName, int recordSize, qint64 ownPosition, Visit &&visit)
{
    auto store = openStore(archiveName, recordSize);
    store->rewind();
    while (const char *record = store->next()) {
        const qint64 position = store->walkPosition();
        if (position != ownPosition && visit(record, position))
            break;
    }
    store->close();
}
}
