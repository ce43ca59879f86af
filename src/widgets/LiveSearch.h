#pragma once
#include "common/ListLines.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class QLineEdit;
class QThreadPool;

// Search as you type: a short pause after the last keystroke in a watched field, then
// the walk runs on a worker thread while the screen goes on; a newer keystroke cancels
// the older walk through a flag the walk checks, and only the latest request's result
// reaches the screen, on its own thread.
class LiveSearch : public QObject
{
    Q_OBJECT
public:
    struct Result {
        // Packed as the walk made them: the list shows them as they are, with no text
        // made for the lines it does not paint.
        PackedLines lines;
        bool failed = false;
        QList<qint64> positions; // the record of each line, when the walk knows it
    };
    // The walk, run on the worker: it stops soon after `cancelled` turns true.
    using Walk = std::function<Result(const std::atomic<bool> &cancelled)>;
    // Called on the screen's thread when the pause ends: takes what the filters hold
    // now and gives the walk over them, or an empty Walk when there is nothing to search.
    using Prepare = std::function<Walk()>;

    static constexpr int pauseMs = 150;
    static constexpr int slowWalkMs = 400; // a walk longer than this shows the waiting notice

    LiveSearch(QObject *parent, Prepare prepare);
    ~LiveSearch() override; // cancels and waits for the worker

    void watch(QLineEdit *field); // every edit restarts the pause
    void restart(); // a keystroke: cancel the walk under way, wait for the pause
    void stop(); // nothing more from any walk begun so far
    bool isWaiting() const; // a pause or a walk under way
    // The record of each line of the latest result found() gave (empty when the walk
    // did not say), valid from that signal until the next one.
    const QList<qint64> &foundPositions() const { return m_foundPositions; }

signals:
    // The latest walk's result; its lines in walk order.
    void found(const PackedLines &lines, bool failed);
    // Nothing to search any more (every filter blank).
    void cleared();
    // A walk outlasting a moment (true), or over (false).
    void slowWalk(bool slow);

private:
    void startWalk();
    void cancelRunning();
    void deliver(quint64 request, const Result &result);

    Prepare m_prepare;
    QTimer m_pause;
    QTimer m_slow;
    QThreadPool *m_pool;
    quint64 m_request = 0; // the latest request; older results are dropped
    bool m_running = false; // the latest request's walk has not reported yet
    bool m_slowShown = false;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    QList<qint64> m_foundPositions;
};
