// The notice sound's media player, in a module of its own: the media back end and the
// libraries it brings (audio server, decoders, network) are loaded at the first play,
// never while the program starts.
#include "platform/Sound.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace {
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
}

extern "C" Q_DECL_EXPORT Sound::Player *cucivoMakeMediaPlayer()
{
    return new MediaPlayer;
}
