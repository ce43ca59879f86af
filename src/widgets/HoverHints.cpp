#include "widgets/HoverHints.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

HoverHints::HoverHints(QLabel *panInfo, const QString &startText, QObject *parent)
    : QObject(parent)
    , m_panInfo(panInfo)
    , m_startText(startText)
{
    reset();
}

void HoverHints::addHint(QWidget *picture, const QString &hint)
{
    if (!picture)
        return;
    // Never a null text: a null value marks a background.
    m_hints.insert(picture, hint.isNull() ? QStringLiteral("") : hint);
    picture->setMouseTracking(true);
    picture->installEventFilter(this);
    connect(picture, &QObject::destroyed, this, [this](QObject *gone) { m_hints.remove(gone); });
}

void HoverHints::addBackground(QWidget *background)
{
    if (!background)
        return;
    m_hints.insert(background, QString());
    background->setMouseTracking(true);
    background->installEventFilter(this);
    connect(background, &QObject::destroyed, this, [this](QObject *gone) { m_hints.remove(gone); });
}

void HoverHints::reset()
{
    if (m_panInfo)
        m_panInfo->setText(m_startText);
}

bool HoverHints::eventFilter(QObject *watched, QEvent *event)
{
    // Only a real move counts: a window appearing under a resting mouse keeps the
    // starting text.
    if (event->type() == QEvent::MouseMove) {
        const auto it = m_hints.constFind(watched);
        if (it != m_hints.constEnd()) {
            if (m_panInfo)
                m_panInfo->setText(it->isNull() ? QString() : *it);
            // A picture's hint must not be overwritten as the move travels on to
            // the background beneath it.
            if (!it->isNull() && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
