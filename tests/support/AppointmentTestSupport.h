#pragma once
// The appointment screens' tests: the record builder and a modal-window helper.
#include "AppointmentBuilder.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace AppointmentTest {
// Runs `action`, which opens a modal window; `inspect` handles it (and should close it).
// Returns the class name of the window seen, empty when none opened.
inline QString withModal(QObject *context, const std::function<void()> &action,
                         const std::function<void(QDialog *)> &inspect)
{
    QString seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, context, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            poll.stop();
            seen = QString::fromLatin1(dialog->metaObject()->className());
            inspect(dialog);
            if (dialog->isVisible())
                dialog->reject();
        }
    });
    poll.start();
    action();
    poll.stop();
    return seen;
}
}
