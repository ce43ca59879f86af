/*
 * Gives a dialog its own title bar and edge in place of the window manager's. ModalFrame::apply()
 * makes the dialog frameless, adds the two as child widgets and installs a FrameKeeper as its
 * event filter. From then on the dialog's own events drive the keeper, which either places both
 * children again or repaints them. Bar and edge keep no copy of title, icon or active state but
 * read them from the window at each paint.
 */
#include "platform/ModalFrame.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QIcon>
#include <QLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {
const char *const framedProperty = "cucivoModalFrame";
const char *const marginsProperty = "cucivoFrameMargins";

// Keeps the frame in place: room in the layout's margins (a dialog may build its
// layout anew, as a message box does when its icon changes), the bar and the edge
// along the window's size.
class FrameKeeper : public QObject
{
public:
    FrameKeeper(QWidget *window, QWidget *bar, QWidget *edge)
        : QObject(window)
        , m_window(window)
        , m_bar(bar)
        , m_edge(edge)
    {
        setObjectName(QStringLiteral("cucivoModalFrameKeeper"));
    }

    void fit()
    {
        // The mark sits on the layout, not on the window: repeated calls don't widen the same
        // margins again, while a newly built layout arrives unmarked and gets its room.
        if (QLayout *layout = m_window->layout(); layout && !layout->property(marginsProperty).toBool()) {
            const QMargins m = layout->contentsMargins();
            layout->setContentsMargins(m.left() + ModalFrame::border,
                                       m.top() + ModalFrame::border + ModalFrame::titleHeight,
                                       m.right() + ModalFrame::border, m.bottom() + ModalFrame::border);
            layout->setProperty(marginsProperty, true);
        }
        m_bar->setGeometry(ModalFrame::border, ModalFrame::border, m_window->width() - 2 * ModalFrame::border,
                           ModalFrame::titleHeight);
        m_edge->setGeometry(m_window->rect());
        // Children added later would lie above these two, so they are raised each time; the edge
        // goes last to stay above the bar.
        m_bar->raise();
        m_edge->raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            switch (event->type()) {
            case QEvent::Polish:
            case QEvent::LayoutRequest:
            case QEvent::Show:
            case QEvent::Resize:
            case QEvent::ChildAdded:
                fit();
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
        // The base returns false, so the dialog still handles the event itself.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    QWidget *m_bar;
    QWidget *m_edge;
};
} // namespace

// Falls back from the parent's top-level window to the active modal one, then to the active
// window; the result is null when there is none.
QWidget *ModalFrame::ownerFor(QWidget *parent)
{
    if (parent)
        return parent->window();
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

void ModalFrame::apply(QDialog *dialog)
{
    // A second call must not stack another bar and keeper on the dialog.
    if (!dialog || isFramed(dialog))
        return;
    // This replaces all earlier flags and hides a visible widget, so apply() belongs before the
    // dialog is shown.
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setProperty(framedProperty, true);
    auto *bar = new FrameTitleBar(dialog);
    auto *edge = new FrameEdge(dialog);
    auto *keeper = new FrameKeeper(dialog, bar, edge);
    dialog->installEventFilter(keeper);
    keeper->fit();
}

bool ModalFrame::isFramed(const QWidget *window)
{
    return window && window->property(framedProperty).toBool();
}

FrameTitleBar::FrameTitleBar(QWidget *window)
    : QWidget(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("cucivoTitleBar"));
    // Promises Qt that paintEvent() covers every pixel, which its gradient fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FrameTitleBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool active = m_window->isActiveWindow();
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, active ? QColor(0x5B, 0x8F, 0xC4) : QColor(0xC8, 0xCD, 0xD3));
    fill.setColorAt(1, active ? QColor(0x3A, 0x6A, 0x9C) : QColor(0xA9, 0xB0, 0xB8));
    p.fillRect(rect(), fill);

    int x = 6;
    const QIcon icon = m_window->windowIcon();
    if (!icon.isNull()) {
        const int side = 16;
        icon.paint(&p, QRect(x, (height() - side) / 2, side, side));
        // With an icon the caption starts at 6 + 16 + 6 = 28, without one at 6.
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

void FrameTitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The window manager moves the window when it can (it knows the screens' edges and
    // works on Wayland); otherwise the bar follows the mouse itself.
    QWindow *handle = m_window->windowHandle();
    m_dragging = !(handle && handle->startSystemMove());
    // Pressing at (530, 210) with the frame at (500, 200) stores (30, 10); moving to (600, 300)
    // then puts the window at (570, 290).
    m_grab = event->globalPosition().toPoint() - m_window->frameGeometry().topLeft();
    event->accept();
}

void FrameTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        m_window->move(event->globalPosition().toPoint() - m_grab);
    event->accept();
}

void FrameTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    event->accept();
}

FrameEdge::FrameEdge(QWidget *window)
    : QWidget(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("cucivoWindowEdge"));
    // The edge covers the whole dialog from above and would otherwise take its clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void FrameEdge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(m_window->isActiveWindow() ? QColor(0x2C, 0x52, 0x7A) : QColor(0x8A, 0x90, 0x98));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past its rectangle: at width 400 it must end at column
    // 399.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
