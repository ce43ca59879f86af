/*
 * Runs one backup on a worker thread and hands its result back through a queued call, which frees
 * the thread, keeps the result and emits finished().
 */
#include "backup/BackgroundBackup.h"

#include "backup/BackupSettings.h"

#include <QThread>

BackgroundBackup &BackgroundBackup::instance()
{
    static BackgroundBackup backup;
    return backup;
}

bool BackgroundBackup::start()
{
    if (m_thread)
        return false;
    // The settings are read on the caller's thread; the worker gets its own copy of the options,
    // with a pointer to the shared cancel flag.
    Backup::Options o;
    o.folder = BackupSettings::folder();
    o.createFolder = BackupSettings::isDefaultFolder();
    m_cancel = false;
    o.cancel = &m_cancel;
    m_thread = QThread::create([this, o] {
        const Backup::Result r = Backup::makeBackup(o);
        QMetaObject::invokeMethod(
            this,
            [this, r] {
                // stopAndWait() may have freed the thread while this call was queued.
                if (m_thread) {
                    m_thread->wait();
                    delete m_thread;
                    m_thread = nullptr;
                }
                m_last = r;
                if (r.ok)
                    BackupSettings::setLastGoodBackup(r.manifest.created);
                emit finished(r.ok, r.message);
            },
            Qt::QueuedConnection);
    });
    m_thread->start(QThread::LowPriority);
    return true;
}

void BackgroundBackup::stopAndWait()
{
    if (!m_thread)
        return;
    m_cancel = true;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}
