#pragma once
#include <QList>
#include <QString>

// The notice sound: one file played once in the background, stopped on request. A
// missing file, an undecodable one or a machine without audio plays nothing and says
// nothing, and never delays the screen. In test mode requests are only recorded.
namespace Sound {
void play(const QString &filePath);
void stop();

struct Request {
    enum Kind { Play, Stop } kind;
    QString filePath; // with Play
};
void setTestMode(bool on);
QList<Request> log();
void clearLog();
}
