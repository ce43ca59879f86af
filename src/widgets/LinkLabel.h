#pragma once
#include <QColor>
#include <QLabel>

// A text link: underlined dark blue, orange while a mouse button is held on it or on
// its icon, dark blue again on release; a click sets dark blue, then emits clicked().
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    static inline const QColor normalColour{0x00, 0x00, 0x8B};
    static inline const QColor pressedColour{0xFF, 0xA5, 0x00};

    explicit LinkLabel(const QString &text, QWidget *parent = nullptr);
    QColor textColour() const;
    // The icon beside the link colours the link too while pressed.
    void attachIcon(QWidget *icon);

public slots:
    void showPressed();
    void showNormal();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void setTextColour(const QColor &colour);
};
