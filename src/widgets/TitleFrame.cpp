/*
 * Turns a plain window into a frameless one whose border and caption are child widgets laid out by
 * fixed offsets. A property-like lookup by object name ties the frame object to its window, so no
 * separate registry is needed. The window's events then drive the rest: being polished or shown
 * moves its children into the client area, and a change of title, icon or activation repaints the
 * bar and the edge.
 */
#include "widgets/TitleFrame.h"

#include "platform/ModalFrame.h"

#include <QEvent>

namespace {
const char *const frameName = "cucivoTitleFrame";
} // namespace

QSize TitleFrame::windowSize(const QSize &clientSize)
{
    // A client area of 400 by 300 gives 402 by 326: one pixel at both sides, and 24 for the bar
    // plus two for the border in height.
    return clientSize + QSize(2 * border, titleHeight + 2 * border);
}

TitleFrame *TitleFrame::of(const QWidget *window)
{
    return window ? window->findChild<TitleFrame *>(QLatin1String(frameName), Qt::FindDirectChildrenOnly) : nullptr;
}

// Returns null for a null window. A second call resizes the frame already there, so its widgets
// and the children gathered into it survive. Setting window flags hides a visible window, so the
// caller has to show it afterwards.
TitleFrame *TitleFrame::install(QWidget *window, const QSize &clientSize, Qt::WindowType type)
{
    if (!window)
        return nullptr;
    window->setWindowFlags(type | Qt::FramelessWindowHint);
    if (TitleFrame *existing = of(window)) {
        existing->m_area->resize(clientSize);
        existing->m_bar->resize(clientSize.width(), titleHeight);
        window->setFixedSize(windowSize(clientSize));
        existing->m_edge->setGeometry(QRect(QPoint(0, 0), windowSize(clientSize)));
        return existing;
    }
    return new TitleFrame(window, clientSize);
}

TitleFrame::TitleFrame(QWidget *window, const QSize &clientSize)
    : QObject(window)
    , m_window(window)
{
    setObjectName(QLatin1String(frameName));
    m_bar = new FrameTitleBar(window);
    m_bar->setGeometry(border, border, clientSize.width(), titleHeight);
    m_area = new QWidget(window);
    m_area->setObjectName(QStringLiteral("cucivoClientArea"));
    m_area->setGeometry(border, border + titleHeight, clientSize.width(), clientSize.height());
    m_edge = new FrameEdge(window);
    m_edge->setGeometry(QRect(QPoint(0, 0), windowSize(clientSize)));
    window->setFixedSize(windowSize(clientSize));
    window->installEventFilter(this);
}

void TitleFrame::gatherChildren()
{
    // Work on a copy of the list, because setParent removes entries from the window's own list
    // during the loop.
    const QObjectList children = m_window->children();
    for (QObject *child : children) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow() || widget == m_bar || widget == m_area || widget == m_edge)
            continue;
        // Read before setParent, which hides the widget and moves it to the origin. Without this,
        // a control hidden on purpose would appear, and without the saved geometry all would pile
        // up in the corner.
        const bool explicitlyHidden = widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
        const QRect geometry = widget->geometry();
        widget->setParent(m_area);
        widget->setGeometry(geometry);
        if (!explicitlyHidden)
            widget->show();
    }
    // Children added later stack above the edge, so it is lifted again.
    m_edge->raise();
}

bool TitleFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::Show:
            gatherChildren();
            break;
        case QEvent::WindowTitleChange:
        case QEvent::WindowIconChange:
        case QEvent::ActivationChange:
            m_bar->update();
            m_edge->update();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
