#pragma once
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

// The frame of a window that must show no title-bar buttons. Window managers are
// free to ignore the "title only" hints (openbox draws minimise, maximise and close
// on every decorated window, and a Wayland compositor may draw its own), so such a
// window goes frameless and draws its own: a one-pixel border and a title bar with
// the program's icon and the caption, which moves the window when dragged.
//
// The screen places its controls in the client area's coordinates as before: the
// window's own child widgets are moved into the client area before it is shown.
class TitleFrame : public QObject
{
    Q_OBJECT
public:
    static constexpr int border = 1;
    static constexpr int titleHeight = 24;

    // Makes `window` frameless and of fixed size clientSize plus the frame.
    static TitleFrame *install(QWidget *window, const QSize &clientSize, Qt::WindowType type);
    // The frame of a window, when it has one.
    static TitleFrame *of(const QWidget *window);

    QWidget *clientArea() const { return m_area; }
    QWidget *titleBar() const { return m_bar; }
    // The window's size for a client area of `clientSize`.
    static QSize windowSize(const QSize &clientSize);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TitleFrame(QWidget *window, const QSize &clientSize);
    void gatherChildren();

    QWidget *m_window;
    QWidget *m_area;
    QWidget *m_bar;
    QWidget *m_edge;
};
