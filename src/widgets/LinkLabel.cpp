/*
 * Makes a label behave as a link by styling its font and palette and following the mouse. A press
 * sets the pressed colour; a release restores the normal one before a click is reported. A button
 * attached as the icon drives the same two colour slots.
 */
#include "widgets/LinkLabel.h"

#include "widgets/Picture.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setTextColour(normalColour);
}

QColor LinkLabel::textColour() const
{
    return palette().color(QPalette::WindowText);
}

void LinkLabel::setTextColour(const QColor &colour)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void LinkLabel::showPressed()
{
    setTextColour(pressedColour);
}

void LinkLabel::showNormal()
{
    setTextColour(normalColour);
}

void LinkLabel::attachIcon(QWidget *icon)
{
    // A widget that is not a PictureButton gets no connection.
    if (auto *button = qobject_cast<PictureButton *>(icon)) {
        connect(button, &PictureButton::pressed, this, &LinkLabel::showPressed);
        connect(button, &PictureButton::released, this, &LinkLabel::showNormal);
    }
}

void LinkLabel::mousePressEvent(QMouseEvent *e)
{
    showPressed();
    e->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *e)
{
    showNormal();
    e->accept();
    // Other buttons change the colour too, but a click needs the left button released inside the
    // label.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}
