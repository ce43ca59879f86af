#pragma once
#include "backup/Backup.h"

#include <QObject>

#include <atomic>

class QThread;

// One backup at a time on a worker thread, so the screens never wait for it. A good
// copy is remembered in the settings as the last good one.
class BackgroundBackup : public QObject
{
    Q_OBJECT
public:
    static BackgroundBackup &instance();

    bool isRunning() const { return m_thread != nullptr; }
    // Starts a copy into the folder of the settings; false when one is running already.
    bool start();
    // Stops a running copy (its temporaries removed) and waits for the worker: the
    // program is ending.
    void stopAndWait();
    const Backup::Result &lastResult() const { return m_last; }

signals:
    void finished(bool ok, const QString &message);

private:
    BackgroundBackup() = default;
    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
    Backup::Result m_last;
};
