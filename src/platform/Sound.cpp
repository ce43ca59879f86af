#include "platform/Sound.h"

#include "archive/Modules.h"
#include "archive/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
bool testMode = false;
QList<Sound::Request> requests;
Sound::PlayerFactory factory;
std::unique_ptr<Sound::Player> current;

// The media player lives in a module loaded at the first play (platform/player): the
// media back end and its libraries cost the start of the program nothing. Never
// unloaded, since the player it made may still be playing. Null when it cannot be
// loaded: no sound, and the next play tries again.
Sound::Player *makeMediaPlayer()
{
    using Make = Sound::Player *(*)();
    const auto make = reinterpret_cast<Make>(Modules::function("cucivo_sound", "cucivoMakeMediaPlayer"));
    return make ? make() : nullptr;
}

std::unique_ptr<Sound::Player> makePlayer()
{
    if (factory)
        return factory();
    return std::unique_ptr<Sound::Player>(makeMediaPlayer());
}
}

namespace Sound {
void play(const QString &filePath)
{
    if (testMode) {
        requests.append({Request::Play, filePath});
        return;
    }
    const QFileInfo file(filePath);
    if (!file.isFile() || !file.isReadable())
        return;
    // Made on first use only, since the media back end costs time the screens should
    // not wait for; made again after a failure, never given up on.
    if (!current || current->failed()) {
        static const bool dropAtExit = [] {
            // The media back end must go before the application does.
            qAddPostRoutine([] { current.reset(); });
            return true;
        }();
        Q_UNUSED(dropAtExit);
        current = makePlayer();
    }
    if (current)
        current->play(file.absoluteFilePath());
}

void stop()
{
    if (testMode) {
        requests.append({Request::Stop, QString()});
        return;
    }
    if (current)
        current->stop();
}

void setTestMode(bool on)
{
    testMode = on;
    requests.clear();
}

QList<Request> log()
{
    return requests;
}
void clearLog()
{
    requests.clear();
}

void setPlayerFactory(PlayerFactory made)
{
    factory = std::move(made);
    current.reset();
}
}

void Sound::playProgramFile(const QString &name)
{
    play(ProgramFolder::programFilePath(name));
}
