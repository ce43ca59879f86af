/*
 * Carries out one press of a card's browsing buttons. browseArchive() decides the move, and the
 * card's callbacks then load a record or detach the card from its old one.
 */
#include "widgets/CardBrowse.h"

#include "platform/Messages.h"

void browseCard(QWidget *card, const StoreOpener &open, const RecordLayout &layout, BrowseMove move, qint64 shown,
                const std::function<void(const Record &record, qint64 position)> &load,
                const std::function<void()> &unbind)
{
    // The callbacks run inside the try as well, so an ArchiveError thrown while loading gets the
    // same message as one from the archive itself.
    try {
        const BrowseResult result = browseArchive(open, layout, move, shown);
        switch (result.decision.action) {
        case BrowseDecision::Action::Nothing:
            break;
        case BrowseDecision::Action::Load:
            load(*result.record, result.decision.target);
            break;
        case BrowseDecision::Action::EmptyArchive:
            if (result.decision.unbind)
                unbind();
            Messages::information(CardMessages::emptyArchive, card);
            break;
        }
    } catch (const ArchiveError &) {
        Messages::error(accessErrorMessage(), card);
    }
}

void browseCard(QWidget *card, const QString &fileName, const RecordLayout &layout, BrowseMove move, qint64 shown,
                const std::function<void(const Record &record, qint64 position)> &load,
                const std::function<void()> &unbind)
{
    // Opening is passed on as a function so that it happens inside the other overload's try. The
    // lambda's references hold because that call ends before this one returns.
    browseCard(
        card, [&] { return openStore(fileName, layout.size()); }, layout, move, shown, load, unbind);
}
