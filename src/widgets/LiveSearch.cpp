/*
 * Runs a search in three stages: a pause timer, a walk on a one-thread pool, and delivery back
 * through a queued call. Two guards keep old results out: a cancel flag owned jointly with the
 * worker, and a request number compared on delivery. Whatever cancels a walk while the object
 * lives also raises the number.
 */
#include "widgets/LiveSearch.h"

#include <QLineEdit>
#include <QPointer>
#include <QThreadPool>

LiveSearch::LiveSearch(QObject *parent, Prepare prepare)
    : QObject(parent)
    , m_prepare(std::move(prepare))
    , m_pool(new QThreadPool(this))
{
    // One walk at a time: a cancelled walk ends before the next one starts reading.
    m_pool->setMaxThreadCount(1);
    m_pause.setSingleShot(true);
    m_pause.setInterval(pauseMs);
    connect(&m_pause, &QTimer::timeout, this, &LiveSearch::startWalk);
    m_slow.setSingleShot(true);
    m_slow.setInterval(slowWalkMs);
    connect(&m_slow, &QTimer::timeout, this, [this] {
        if (m_running && !m_slowShown) {
            m_slowShown = true;
            emit slowWalk(true);
        }
    });
}

LiveSearch::~LiveSearch()
{
    cancelRunning();
    m_pool->waitForDone();
}

void LiveSearch::watch(QLineEdit *field)
{
    // textEdited comes from the user's typing, not from setText(), so filling a field in code
    // starts no search.
    connect(field, &QLineEdit::textEdited, this, &LiveSearch::restart);
}

void LiveSearch::restart()
{
    cancelRunning();
    ++m_request;
    m_pause.start();
}

void LiveSearch::stop()
{
    m_pause.stop();
    cancelRunning();
    // A result may already be queued when its walk is cancelled; the new number makes deliver()
    // drop it.
    ++m_request;
    m_running = false;
    m_slow.stop();
    if (m_slowShown) {
        m_slowShown = false;
        emit slowWalk(false);
    }
}

bool LiveSearch::isWaiting() const
{
    return m_pause.isActive() || m_running;
}

void LiveSearch::cancelRunning()
{
    if (m_cancel)
        m_cancel->store(true);
    m_cancel.reset();
}

void LiveSearch::startWalk()
{
    Walk walk = m_prepare();
    if (!walk) {
        m_running = false;
        m_slow.stop();
        if (m_slowShown) {
            m_slowShown = false;
            emit slowWalk(false);
        }
        emit cleared();
        return;
    }
    const quint64 request = m_request;
    // A fresh flag for each walk: reusing one would bring a cancelled walk back to life.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    m_running = true;
    if (!m_slowShown)
        m_slow.start();
    QPointer<LiveSearch> self(this);
    m_pool->start([self, request, cancel, walk = std::move(walk)] {
        if (cancel->load())
            return;
        Result result = walk(*cancel);
        if (cancel->load())
            return;
        // The screen may be gone by now; the destructor waits for this worker, so `self`
        // is either alive here or already null.
        QMetaObject::invokeMethod(
            self.data(),
            [self, request, result = std::move(result)] {
                if (self)
                    self->deliver(request, result);
            },
            Qt::QueuedConnection);
    });
}

void LiveSearch::deliver(quint64 request, const Result &result)
{
    // A walk begun as request 5 is dropped here once a keystroke has made the latest request 6.
    if (request != m_request)
        return;
    m_running = false;
    m_cancel.reset();
    m_slow.stop();
    if (m_slowShown) {
        m_slowShown = false;
        emit slowWalk(false);
    }
    // Stored before the signal, so a slot on found() can already read the matching positions.
    m_foundPositions = result.positions;
    emit found(result.lines, result.failed);
}
