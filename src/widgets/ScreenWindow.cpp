/*
 * Sets up and shows the two kinds of window. A companion gets its title frame, a guard against
 * unwanted closing and a centred position, then runs modally through runCompanion. A working
 * screen is set to open maximised, with a fixed-size panel recentred whenever the panel or its
 * parent is resized or shown. The guard and the centring are event filters owned by the widget
 * they serve, so they go away with it.
 */
#include "widgets/ScreenWindow.h"

#include "widgets/TitleFrame.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {
// Companions close only through their own buttons: Esc and the window manager's
// close are refused; close() called by the screen itself still works.
class CompanionGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // QDialog would turn a plain Esc into a reject. A close event is spontaneous when it comes
        // from the window system; one caused by close() in code is not, and passes through.
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
                return true;
        } else if (event->type() == QEvent::Close && event->spontaneous()) {
            // Swallowing the event is not enough: a close event starts out accepted, and the
            // window would still close.
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Keeps a fixed-size panel centred in its parent (never pushed off the top-left).
class PanelCentring : public QObject
{
public:
    explicit PanelCentring(QWidget *panel)
        : QObject(panel)
        , m_panel(panel)
    {
        // The panel must already have a parent here; setupWorking sees to that.
        panel->parentWidget()->installEventFilter(this);
        panel->installEventFilter(this);
        centre();
    }

    void centre()
    {
        QWidget *area = m_panel->parentWidget();
        if (!area)
            return;
        // A 994 x 692 panel in a 1920 x 1000 parent goes to (463, 154). In a parent 800 wide the
        // result would be -97, so x becomes 0.
        const int x = std::max(0, (area->width() - m_panel->width()) / 2);
        const int y = std::max(0, (area->height() - m_panel->height()) / 2);
        m_panel->move(x, y);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            centre();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_panel;
};
} // namespace

namespace Screen {
void setupCompanion(QWidget *window, const QSize &clientSize, const QString &caption, Qt::WindowType type)
{
    if (!window)
        return;
    TitleFrame::install(window, clientSize, type);
    window->setWindowTitle(caption);
    if (!window->findChild<QObject *>(QStringLiteral("cucivoCompanionGuard"), Qt::FindDirectChildrenOnly)) {
        auto *guard = new CompanionGuard(window);
        guard->setObjectName(QStringLiteral("cucivoCompanionGuard"));
        window->installEventFilter(guard);
    }
    // Comes last because centring reads the window's size, which depends on the frame installed
    // above.
    centreOn(window, nullptr);
}

QSize clientSize(const QWidget *window)
{
    if (!window)
        return {};
    if (const TitleFrame *frame = TitleFrame::of(window))
        return frame->clientArea()->size();
    return window->size();
}

void centreOn(QWidget *window, QWidget *centreOn)
{
    if (!window)
        return;
    QRect area;
    if (centreOn) {
        QWidget *target = centreOn->window();
        area = target->frameGeometry();
    } else {
        QScreen *screen = window->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            area = screen->availableGeometry();
    }
    if (area.isEmpty())
        return;
    // Takes the larger of outer and inner size in each direction. For a 400 x 300 window on a 1920
    // x 1080 area at the origin, the centre is (959, 539) and the top left (760, 390).
    QRect frame(QPoint(0, 0), window->frameGeometry().size().expandedTo(window->size()));
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

void setupWorking(QWidget *window, QWidget *panel, const QString &caption)
{
    if (!window)
        return;
    window->setWindowTitle(caption);
    // Without a window manager nothing maximises the window: start it at full size.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
    if (!panel)
        return;
    if (!panel->parentWidget())
        panel->setParent(window);
    // Differing limits mean the size is not fixed yet, so the current one is frozen; a panel
    // already fixed keeps its own.
    if (panel->minimumSize() != panel->maximumSize())
        panel->setFixedSize(panel->size());
    new PanelCentring(panel);
}

void showWorking(QWidget *window)
{
    if (!window)
        return;
    window->showMaximized();
    window->raise();
    window->activateWindow();
}

int runCompanion(QDialog *companion)
{
    if (!companion)
        return QDialog::Rejected;
    // The companion must be created with new, and the caller may use only the result afterwards.
    // The guarded pointer turns null if the dialog is destroyed during exec, and deleting null
    // does nothing.
    QPointer<QDialog> guard(companion);
    const int result = companion->exec();
    delete guard.data(); // may already be gone if it deleted itself on close
    return result;
}
} // namespace Screen
