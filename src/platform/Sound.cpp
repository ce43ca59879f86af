#include "platform/Sound.h"

#include "archive/ProgramFolder.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace {
bool testMode = false;
QList<Sound::Request> requests;
Sound::PlayerFactory factory;
std::unique_ptr<Sound::Player> current;

class MediaPlayer : public Sound::Player
{
public:
    MediaPlayer()
    {
        // A fresh output takes the audio device there is now: the default one, or the
        // system's automatic choice where the device list is still empty.
        m_player.setAudioOutput(&m_output);
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                         [this](QMediaPlayer::Error error) { m_failed = m_failed || error != QMediaPlayer::NoError; });
    }
    void play(const QString &filePath) override
    {
        m_player.stop();
        m_player.setSource(QUrl::fromLocalFile(filePath));
        m_player.play();
    }
    void stop() override { m_player.stop(); }
    bool failed() const override { return m_failed; }

private:
    QMediaPlayer m_player;
    QAudioOutput m_output;
    bool m_failed = false;
};

std::unique_ptr<Sound::Player> makePlayer()
{
    if (factory)
        return factory();
    return std::make_unique<MediaPlayer>();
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

QList<Request> log() { return requests; }
void clearLog() { requests.clear(); }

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
