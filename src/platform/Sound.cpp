#include "platform/Sound.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>

namespace {
bool testMode = false;
QList<Sound::Request> requests;
QPointer<QMediaPlayer> player;

QMediaPlayer *thePlayer()
{
    if (!player) {
        // Parented to the application so it goes with it; created on first use only,
        // since creating the media back end costs time the screens should not wait for.
        player = new QMediaPlayer(QCoreApplication::instance());
        auto *output = new QAudioOutput(player);
        player->setAudioOutput(output);
        // Errors (no device, bad file) end in silence, by design.
        QObject::connect(player, &QMediaPlayer::errorOccurred, player, [] {});
    }
    return player;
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
    if (QMediaDevices::defaultAudioOutput().isNull())
        return;
    QMediaPlayer *p = thePlayer();
    p->stop();
    p->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    p->play();
}

void stop()
{
    if (testMode) {
        requests.append({Request::Stop, QString()});
        return;
    }
    if (player)
        player->stop();
}

void setTestMode(bool on)
{
    testMode = on;
    requests.clear();
}

QList<Request> log() { return requests; }
void clearLog() { requests.clear(); }
}
