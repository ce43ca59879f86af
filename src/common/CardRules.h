#pragma once
#include "archive/Record.h"
#include "archive/RecordStore.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The archive rules both cards (client and appointment) share: the position a card
// is bound to, where each browsing button leads, and save as overwrite or append.
// A card keeps its position here and mirrors it in its position label.

// 0: a new card, bound to no record; n > 0: bound to record n (1-based).
class CardPosition
{
public:
    qint64 value() const { return m_value; }
    bool isNew() const { return m_value == 0; }
    void bind(qint64 position) { m_value = position > 0 ? position : 0; }
    void unbind() { m_value = 0; }
    // The label's text: empty for a new card, the number otherwise.
    QString labelText() const;

private:
    qint64 m_value = 0;
};

enum class BrowseMove { First, Previous, Next, Last };

struct BrowseDecision {
    enum class Action {
        Nothing, // stay, no message
        Load, // load `target`
        EmptyArchive, // "L'archivio non contiene nessuna scheda."
    };
    Action action = Action::Nothing;
    qint64 target = 0; // with Load
    bool unbind = false; // with EmptyArchive: the card becomes a new one (Next only)
};

// What both cards say after their actions.
namespace CardMessages {
inline const QString emptyArchive = QStringLiteral("L'archivio non contiene nessuna scheda.");
inline const QString inserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");
inline const QString changesSaved = QStringLiteral(
    "Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
inline const QString duplicateNeedsSave = QStringLiteral(
    "Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che questa è stata inserita in archivio.");
inline const QString duplicated = QStringLiteral(
                                      "E' ora possibile apportare le proprie modifiche alla scheda corrente.")
    + QStringLiteral("\n\r\n\r") + QStringLiteral("Al termine premere Salva per inserire la scheda in archivio.");
}

// Previous on record 1 does nothing and never opens the archive.
bool browseNeedsArchive(BrowseMove move, qint64 shown);
// Where a browsing button leads from `shown` (0 for a new card) in an archive of `count` records.
BrowseDecision browseDecision(BrowseMove move, qint64 shown, qint64 count);

struct BrowseResult {
    BrowseDecision decision;
    std::optional<Record> record; // with Load
};
// Opens the card's archive for one action (a feature's gateway gives it).
using StoreOpener = std::function<std::unique_ptr<RecordStore>()>;

// Opens the archive (creating it empty), counts, reads the target, closes. Throws
// ArchiveError; the archive is closed on every path. `open` is called only when the
// move needs the archive.
BrowseResult browseArchive(const StoreOpener &open, const RecordLayout &layout, BrowseMove move, qint64 shown);
// The same over the named archive of the shop.
BrowseResult browseArchive(const QString &fileName, const RecordLayout &layout, BrowseMove move, qint64 shown);

// Overwrites record `shown` (> 0; past the last record it throws and writes nothing)
// or appends (0) in an open archive. Returns the position the card is bound to
// afterwards. Throws ArchiveError; `onBound` runs as soon as the record is on disk,
// before the archive is closed, so a failing close never makes the caller append the
// same record twice on the next save.
template<typename OnBound>
qint64 saveCardRecord(RecordStore &store, const Record &record, qint64 shown, OnBound &&onBound)
{
    qint64 position = shown;
    if (shown > 0)
        store.saveOver(shown, record.bytes());
    else
        position = store.append(record.bytes());
    onBound(position);
    return position;
}

// The same over the named archive of the shop, opened and closed here.
template<typename OnBound>
qint64 saveCardRecord(const QString &fileName, const Record &record, qint64 shown, OnBound &&onBound)
{
    const std::unique_ptr<RecordStore> store = openStore(fileName, record.layout().size());
    const qint64 position = saveCardRecord(*store, record, shown, onBound);
    store->close();
    return position;
}
qint64 saveCardRecord(const QString &fileName, const Record &record, qint64 shown);
