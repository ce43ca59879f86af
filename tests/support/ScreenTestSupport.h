#pragma once
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// Helpers for the tests that drive real screens (header only: the core tests never
// link widgets).

// Acts on the next modal window as soon as it is up and visible, while its exec()
// blocks the test. The watch ends with this object, so an action that opened nothing
// leaves no watcher behind to catch a later window.
class AnswerNextModal
{
public:
    explicit AnswerNextModal(std::function<void(QWidget *)> act)
        : m_timer(new QTimer)
    {
        m_timer->setInterval(10);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [this, act = std::move(act)] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            m_timer->stop();
            m_answered = true;
            act(modal);
        });
        m_timer->start();
    }
    ~AnswerNextModal() { delete m_timer; }
    AnswerNextModal(const AnswerNextModal &) = delete;
    AnswerNextModal &operator=(const AnswerNextModal &) = delete;

    bool answered() const { return m_answered; }

private:
    QTimer *m_timer;
    bool m_answered = false;
};

// Runs `action`, which opens a modal dialog, and hands that dialog to `inspect`; a
// dialog `inspect` leaves open is rejected. Returns the dialog's class name, empty
// when none opened.
inline QString withModal(const std::function<void()> &action, const std::function<void(QDialog *)> &inspect)
{
    QString seen;
    const AnswerNextModal answer([&](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog)
            return;
        seen = QString::fromLatin1(dialog->metaObject()->className());
        inspect(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    action();
    return seen;
}

// Types the text into the widget key by key, as the keyboard would: the focus first,
// then a press and a release carrying each character (accented letters and symbols
// too), through every key filter of the widget.
inline void typeInto(QWidget *widget, const QString &text)
{
    widget->setFocus(Qt::OtherFocusReason);
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// Runs `trigger` inside the application's event loop and returns the loop's exit
// code: 0 when the program asked to end, -1 when it never did.
inline int exitCodeOf(std::function<void()> trigger)
{
    QTimer::singleShot(0, qApp, trigger);
    QTimer failsafe;
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, qApp, [] { QCoreApplication::exit(-1); });
    failsafe.start(3000);
    return QApplication::exec();
}

// A person's hand on the screen: the pointer, not the focus chain or a signal.

// Clicks into the widget the way a person reaches a field with the mouse (the middle of
// the field), after making its window the active one so the click can take the focus.
inline void clickInto(QWidget *widget, QPoint at = QPoint())
{
    QWidget *window = widget->window();
    if (!window->isVisible())
        window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
}

// Types into whatever has the focus now, key by key, without moving the focus first.
inline void typeHere(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// Clicks into the field, then types: the road of a person who uses the mouse.
inline void clickAndType(QWidget *widget, const QString &text)
{
    clickInto(widget);
    typeHere(widget, text);
}

// A double-click on a line of a list or grid, where a person makes it: on the viewport.
inline void doubleClickLine(QAbstractItemView *view, int row, int column = 0)
{
    const QModelIndex index = view->model()->index(row, column);
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// A double-click on the list's empty area, below its last line (the bottom corner of a
// list whose lines do not fill it).
inline void doubleClickEmptyArea(QAbstractItemView *view)
{
    const QPoint at(view->viewport()->width() / 2, view->viewport()->height() - 3);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}
