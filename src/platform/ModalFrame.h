#pragma once
#include <QPoint>
#include <QWidget>

class QDialog;

// The program's modal windows (message boxes, the print and file dialogs, the
// progress of a printout) stay in front of the window that opened them and offer no
// way to hide the program: a window manager's minimise button on a modal window
// iconifies its whole family (openbox does), and some managers ignore the hints that
// ask for no such button. So these windows carry the program's own frame: no window
// manager decorations, a one-pixel border and a title bar with the icon and caption
// that moves the window when dragged.
namespace ModalFrame {
// The window a modal window belongs to: the given widget's window, else the modal
// window now in front, else the active window (null only when there is none).
QWidget *ownerFor(QWidget *parent);
// Gives a dialog laid out with a layout the own frame; the layout's margins make room
// for it. Call before the dialog is shown.
void apply(QDialog *dialog);
// Whether the window carries the own frame.
bool isFramed(const QWidget *window);
inline constexpr int border = 1;
inline constexpr int titleHeight = 24;
}

// The title bar of a window with the program's own frame.
class FrameTitleBar : public QWidget
{
public:
    explicit FrameTitleBar(QWidget *window);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *m_window;
    QPoint m_grab;
    bool m_dragging = false;
};

// The border of such a window: drawn above everything else and transparent to the
// mouse, so it stays visible whatever the window paints at its edges.
class FrameEdge : public QWidget
{
public:
    explicit FrameEdge(QWidget *window);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QWidget *m_window;
};
