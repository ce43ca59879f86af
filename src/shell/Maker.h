#pragma once
#include <QString>

// Who makes Cucivo and where the shop reaches them.
namespace Maker {
inline const QString name = QStringLiteral("Cucivo Software");
inline const QString webSite = QStringLiteral("https://www.cucivo.it");
inline const QString webSiteShown = QStringLiteral("www.cucivo.it");
inline const QString supportEmail = QStringLiteral("assistenza@cucivo.it");
inline const QString version = QStringLiteral("1.0");
}
