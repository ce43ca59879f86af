#pragma once
#include <QHash>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

// Hover hints in a screen's information strip panInfo: the starting text until the
// mouse first moves; a picture's hint while over it; empty over the background.
class HoverHints : public QObject
{
    Q_OBJECT
public:
    HoverHints(QLabel *panInfo, const QString &startText, QObject *parent = nullptr);
    void addHint(QWidget *picture, const QString &hint);
    void addBackground(QWidget *background);
    void reset(); // back to the starting text

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QLabel> m_panInfo;
    QString m_startText;
    QHash<QObject *, QString> m_hints;
};
