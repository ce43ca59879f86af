#pragma once
#include <QString>
#include <QWidget>

class QSvgRenderer;

// A picture that carries no command: an SVG from the resources, drawn as large as
// the widget allows without distortion, centred.
class Picture : public QWidget
{
    Q_OBJECT
public:
    explicit Picture(const QString &resource, QWidget *parent = nullptr);
    QString resource() const { return m_resource; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QString m_resource;
    QSvgRenderer *m_renderer;
};
