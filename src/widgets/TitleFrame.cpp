#include "widgets/TitleFrame.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {
const char *const frameName = "cucivoTitleFrame";

bool isActive(const QWidget *window)
{
    return window->isActiveWindow();
}

class TitleBar : public QWidget
{
public:
    explicit TitleBar(QWidget *window) : QWidget(window), m_window(window)
    {
        setObjectName(QStringLiteral("cucivoTitleBar"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const bool active = isActive(m_window);
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0, active ? QColor(0x5B, 0x8F, 0xC4) : QColor(0xC8, 0xCD, 0xD3));
        fill.setColorAt(1, active ? QColor(0x3A, 0x6A, 0x9C) : QColor(0xA9, 0xB0, 0xB8));
        p.fillRect(rect(), fill);

        int x = 6;
        const QIcon icon = m_window->windowIcon();
        if (!icon.isNull()) {
            const int side = 16;
            icon.paint(&p, QRect(x, (height() - side) / 2, side, side));
            x += side + 6;
        }
        QFont font = m_window->font();
        font.setBold(true);
        p.setFont(font);
        p.setPen(active ? Qt::white : QColor(0x40, 0x46, 0x4D));
        const QRect textRect(x, 0, width() - x - 6, height());
        const QString caption = QFontMetrics(font).elidedText(m_window->windowTitle(), Qt::ElideRight, textRect.width());
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        // The window manager moves the window when it can (it knows the screens'
        // edges and works on Wayland); otherwise the bar follows the mouse itself.
        QWindow *handle = m_window->windowHandle();
        m_dragging = !(handle && handle->startSystemMove());
        m_grab = event->globalPosition().toPoint() - m_window->frameGeometry().topLeft();
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_dragging && (event->buttons() & Qt::LeftButton))
            m_window->move(event->globalPosition().toPoint() - m_grab);
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_dragging = false;
        event->accept();
    }

private:
    QWidget *m_window;
    QPoint m_grab;
    bool m_dragging = false;
};

// Drawn above everything else and transparent to the mouse, so the border stays
// visible whatever the screen paints at its edges.
class Edge : public QWidget
{
public:
    explicit Edge(QWidget *window) : QWidget(window), m_window(window)
    {
        setObjectName(QStringLiteral("cucivoWindowEdge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(isActive(m_window) ? QColor(0x2C, 0x52, 0x7A) : QColor(0x8A, 0x90, 0x98));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QWidget *m_window;
};
} // namespace

QSize TitleFrame::windowSize(const QSize &clientSize)
{
    return clientSize + QSize(2 * border, titleHeight + 2 * border);
}

TitleFrame *TitleFrame::of(const QWidget *window)
{
    return window ? window->findChild<TitleFrame *>(QLatin1String(frameName), Qt::FindDirectChildrenOnly) : nullptr;
}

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
    m_bar = new TitleBar(window);
    m_bar->setGeometry(border, border, clientSize.width(), titleHeight);
    m_area = new QWidget(window);
    m_area->setObjectName(QStringLiteral("cucivoClientArea"));
    m_area->setGeometry(border, border + titleHeight, clientSize.width(), clientSize.height());
    m_edge = new Edge(window);
    m_edge->setGeometry(QRect(QPoint(0, 0), windowSize(clientSize)));
    window->setFixedSize(windowSize(clientSize));
    window->installEventFilter(this);
}

void TitleFrame::gatherChildren()
{
    const QObjectList children = m_window->children();
    for (QObject *child : children) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow() || widget == m_bar || widget == m_area || widget == m_edge)
            continue;
        const bool explicitlyHidden = widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
        const QRect geometry = widget->geometry();
        widget->setParent(m_area);
        widget->setGeometry(geometry);
        if (!explicitlyHidden)
            widget->show();
    }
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
