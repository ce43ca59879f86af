#pragma once
#include <QString>
#include <QStringList>

// Help texts: paragraphs joined by one empty line (CR LF CR LF), no break at the end.
namespace HelpTexts {
QString join(const QStringList &paragraphs);

// The overall help of the launcher, built afresh on every call.
inline const QString overallTitle = QStringLiteral("Uno sguardo a Cucivo");
QStringList overallParagraphs();
QString overall();

// How the overall help falls into chapters (for the printed guide).
struct Section {
    QString heading;
    qsizetype first; // index into overallParagraphs()
    qsizetype count;
};
QList<Section> overallSections();
}
