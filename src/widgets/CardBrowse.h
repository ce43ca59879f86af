#pragma once
#include "common/CardRules.h"

#include <QString>

#include <functional>

class QWidget;

// A card's four browsing buttons: moves through the archive and loads the record it
// lands on, or says the archive is empty (calling `unbind` first when the card becomes
// a new one); a failure gives the archive access message and leaves the card as it is.
void browseCard(QWidget *card, const StoreOpener &open, const RecordLayout &layout, BrowseMove move, qint64 shown,
                const std::function<void(const Record &record, qint64 position)> &load,
                const std::function<void()> &unbind);
// The same over the named archive of the shop.
void browseCard(QWidget *card, const QString &fileName, const RecordLayout &layout, BrowseMove move, qint64 shown,
                const std::function<void(const Record &record, qint64 position)> &load,
                const std::function<void()> &unbind);
