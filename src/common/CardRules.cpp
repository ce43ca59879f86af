/*
 * Works out where a browsing button leads and carries it out on the archive. The decision is a
 * pure function of move, position and count, while browseArchive opens the store, asks for the
 * decision and reads a record only when it says Load.
 */
#include "common/CardRules.h"

QString CardPosition::labelText() const
{
    return m_value > 0 ? QString::number(m_value) : QString();
}

bool browseNeedsArchive(BrowseMove move, qint64 shown)
{
    return !(move == BrowseMove::Previous && shown == 1);
}

BrowseDecision browseDecision(BrowseMove move, qint64 shown, qint64 count)
{
    using Action = BrowseDecision::Action;
    if (!browseNeedsArchive(move, shown))
        return {};
    if (count <= 0)
        return {Action::EmptyArchive, 0, move == BrowseMove::Next};
    switch (move) {
    case BrowseMove::First:
        return {Action::Load, 1, false};
    case BrowseMove::Last:
        return {Action::Load, count, false};
    case BrowseMove::Next:
        // A new card, position 0, starts at record 1; from 3 of 5 the move leads to 4, and from 5
        // it stays.
        if (shown <= 0)
            return {Action::Load, 1, false};
        if (shown < count)
            return {Action::Load, shown + 1, false};
        return {};
    case BrowseMove::Previous:
        // From 7 this leads to 6; a new card goes to record 1.
        return {Action::Load, shown > 1 ? shown - 1 : 1, false};
    }
    return {};
}

BrowseResult browseArchive(const StoreOpener &open, const RecordLayout &layout, BrowseMove move, qint64 shown)
{
    BrowseResult result;
    if (!browseNeedsArchive(move, shown))
        return result;
    const std::unique_ptr<RecordStore> store = open();
    result.decision = browseDecision(move, shown, store->count());
    if (result.decision.action == BrowseDecision::Action::Load)
        result.record.emplace(layout, store->read(result.decision.target));
    store->close();
    return result;
}

BrowseResult browseArchive(const QString &fileName, const RecordLayout &layout, BrowseMove move, qint64 shown)
{
    return browseArchive([&] { return openStore(fileName, layout.size()); }, layout, move, shown);
}

qint64 saveCardRecord(const QString &fileName, const Record &record, qint64 shown)
{
    // With an empty onBound, the caller learns the position only from the return value.
    return saveCardRecord(fileName, record, shown, [](qint64) {});
}
