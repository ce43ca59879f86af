/*
 * Paints an SVG with an optional caption and turns left-button presses into signals when
 * clickable. The setters store state and ask for a repaint; paintEvent() works out the layout from
 * the current size each time.
 */
#include "widgets/Picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

Picture::Picture(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

Picture::Picture(const QString &resource, QWidget *parent)
    : Picture(parent)
{
    setPicture(resource);
}

void Picture::setPicture(const QString &resource)
{
    m_resource = resource;
    delete m_renderer;
    // An empty resource leaves no renderer, and hasPicture() is then false.
    m_renderer = resource.isEmpty() ? nullptr : new QSvgRenderer(resource, this);
    update();
}

void Picture::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

bool Picture::hasPicture() const
{
    return m_renderer && m_renderer->isValid();
}

void Picture::setClickable(bool clickable)
{
    m_clickable = clickable;
    if (clickable) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus); // a click leaves the focus in the field that has it
    } else {
        unsetCursor();
    }
}

void Picture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF pictureArea = rect();
    // With a caption, a 200 by 40 widget gives the picture a 40 by 40 area, and the words start at
    // x = 46.
    if (!m_caption.isEmpty())
        pictureArea.setWidth(std::min(width(), height()));
    if (hasPicture()) {
        QSizeF size = m_renderer->viewBoxF().size();
        // The file's default size stands in for an empty view box, since the proportions come from
        // this size. A 100 by 50 box in a 40 by 40 area becomes 40 by 20.
        if (size.isEmpty())
            size = m_renderer->defaultSize();
        size.scale(pictureArea.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(0, 0), size);
        target.moveCenter(pictureArea.center());
        m_renderer->render(&painter, target);
    }
    if (!m_caption.isEmpty()) {
        QRect textArea = rect();
        if (hasPicture())
            textArea.setLeft(int(pictureArea.right()) + 6);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(textArea,
                         Qt::AlignVCenter | (hasPicture() ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::TextWordWrap,
                         m_caption);
    }
}

void Picture::mousePressEvent(QMouseEvent *e)
{
    if (m_clickable && e->button() == Qt::LeftButton) {
        e->accept();
        emit pressed();
        return;
    }
    QWidget::mousePressEvent(e);
}

void Picture::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_clickable && e->button() == Qt::LeftButton) {
        e->accept();
        // Emitted wherever the button comes up, so a listener that reacted to pressed() can undo
        // it; clicked() follows only for a release inside.
        emit released();
        if (rect().contains(e->position().toPoint()))
            emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

PictureButton::PictureButton(QWidget *parent)
    : Picture(parent)
{
    setClickable(true);
}
