#pragma once
#include <QString>
#include <QWidget>

class QSvgRenderer;

// The one SVG picture of every screen: a picture from the resources (":/pictures/..."),
// drawn as large as the widget allows without distortion, centred; with a caption the
// picture keeps the left square and the words go beside it. A clickable picture is a
// button: hand cursor, never takes the focus from the field that has it, and emits
// clicked() on a left click.
class Picture : public QWidget
{
    Q_OBJECT
public:
    explicit Picture(QWidget *parent = nullptr);
    explicit Picture(const QString &resource, QWidget *parent = nullptr);

    void setPicture(const QString &resource);
    QString resource() const { return m_resource; }
    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    bool hasPicture() const; // a resource that renders

    void setClickable(bool clickable);
    bool isClickable() const { return m_clickable; }

signals:
    void clicked();
    void pressed();
    void released();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QString m_resource;
    QString m_caption;
    QSvgRenderer *m_renderer = nullptr;
    bool m_clickable = false;
};

// A picture that acts as a button (the screens' cmd..., img..., imp... pictures).
class PictureButton : public Picture
{
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent = nullptr);
};
