/*
 * Makes the pieces of a screen's fixed layout: picture resource paths, styled frames, gradients,
 * buttons and labels. Frames, buttons and labels come back as new children of the parent passed
 * in, already placed. A gradient is an event filter owned by the widget it paints, found again by
 * its object name.
 */
#include "widgets/ScreenKit.h"

#include <QEvent>
#include <QFrame>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace {
// Paints the gradient under the widget's own painting. A palette brush would be
// inherited by every child that fills its background.
class GradientPainter : public QObject
{
public:
    GradientPainter(QWidget *widget, const QColor &top, const QColor &bottom)
        : QObject(widget)
        , m_top(top)
        , m_bottom(bottom)
    {
        setObjectName(QStringLiteral("cucivoGradient"));
        widget->installEventFilter(this);
    }
    void setColours(const QColor &top, const QColor &bottom)
    {
        m_top = top;
        m_bottom = bottom;
    }

protected:
    // Runs before the widget's own paint handler and lets the event through, so the contents land
    // on top of the gradient. The painter has to end inside this block, before the widget opens
    // its own.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = static_cast<QWidget *>(watched);
            QPainter painter(widget);
            QLinearGradient gradient(0, 0, 0, widget->height());
            gradient.setColorAt(0, m_top);
            gradient.setColorAt(1, m_bottom);
            painter.fillRect(widget->rect(), gradient);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QColor m_top;
    QColor m_bottom;
};
} // namespace

namespace Screen {
QString picturePath(const QString &name)
{
    return QStringLiteral(":/pictures/") + name + QStringLiteral(".svg");
}

QString picturePath(const QString &screen, const QString &control)
{
    return picturePath(screen + QLatin1Char('_') + control);
}

// The name becomes an id selector: name box, fill white, radius 4 and no border give "QFrame#box {
// background-color: white; border: none; border-radius: 4px; }".
QFrame *styledFrame(QWidget *parent, const QString &name, const QRect &geometry, const QString &fill, int radius,
                    const QString &border)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setGeometry(geometry);
    QString sheet = QStringLiteral("QFrame#%1 { background-color: %2; border: %3;")
                        .arg(name, fill, border.isEmpty() ? QStringLiteral("none") : border);
    if (radius > 0)
        sheet += QStringLiteral(" border-radius: %1px;").arg(radius);
    frame->setStyleSheet(sheet + QStringLiteral(" }"));
    return frame;
}

void setGradient(QWidget *widget, const QColor &top, const QColor &bottom)
{
    if (!widget)
        return;
    // A repeated call recolours the painter already there. With two filters both would paint, and
    // the older one, run last, would cover the new colours.
    auto *existing = widget->findChild<QObject *>(QStringLiteral("cucivoGradient"), Qt::FindDirectChildrenOnly);
    if (auto *painter = dynamic_cast<GradientPainter *>(existing))
        painter->setColours(top, bottom);
    else
        new GradientPainter(widget, top, bottom);
    widget->setAutoFillBackground(false);
    // setColours only stores the values, so the repaint is requested here.
    widget->update();
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter would click it.
    button->setAutoDefault(false);
    return button;
}

QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &geometry, Qt::Alignment alignment)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    return label;
}
} // namespace Screen
