#pragma once
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on the next modal window as soon as it is up (its exec() blocks the test).
inline void onNextModal(std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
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
