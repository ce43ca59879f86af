#pragma once
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// The notice sound: one file played once in the background, stopped on request. A
// missing file, an undecodable one or a machine without audio plays nothing and says
// nothing, and never delays the screen. An audio server that was down, or a device
// that failed, is tried again at the next play. In test mode requests are only recorded.
namespace Sound {
void play(const QString &filePath);
// The same for one of the program's own files (the notice sound beside the program).
void playProgramFile(const QString &name);
void stop();

struct Request {
    enum Kind { Play, Stop } kind;
    QString filePath; // with Play
};
void setTestMode(bool on);
QList<Request> log();
void clearLog();

// What plays the file. A player that has failed is dropped and the next play makes a
// new one, so the sound comes back once the audio works again.
class Player
{
public:
    virtual ~Player() = default;
    virtual void play(const QString &filePath) = 0;
    virtual void stop() = 0;
    virtual bool failed() const = 0;
};
using PlayerFactory = std::function<std::unique_ptr<Player>()>;
// Test hook: the players are made by `factory` (empty: the media player again).
void setPlayerFactory(PlayerFactory factory);
}
