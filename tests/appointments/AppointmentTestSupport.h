#pragma once
// Appointment records and archives for the appointment screens' tests.
#include "archive/AppointmentRecord.h"

#include <QApplication>
#include <QDialog>
#include <QMap>
#include <QTimer>

#include <functional>

namespace AppointmentTest {
using Fields = QMap<AppointmentRecord::Field, QString>;

// A record as the card saves it: the required fields filled, the rest from `fields`.
inline Record record(const Fields &fields = {})
{
    using namespace AppointmentRecord;
    Record r(layout());
    const Fields defaults = {{Data, "15/03/2024"}, {OreApp, "10"},   {MinutiApp, "30"},  {Ora, "10:30"},
                             {Avviso, "2"},        {Causale, "Orlo"}, {Contatto, "Rossi Mario"},
                             {Cel, "3331234567"},  {Importo, "25,00"}, {Ottemperata, "No"}};
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        r.setText(it.key(), it.value());
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        r.setText(it.key(), it.value());
    return r;
}

inline QByteArray archive(const QList<Fields> &records)
{
    QByteArray bytes;
    for (const Fields &f : records)
        bytes += record(f).bytes();
    return bytes;
}

inline Record recordAt(const QByteArray &archive, int position)
{
    return Record(AppointmentRecord::layout(),
                  archive.mid((position - 1) * AppointmentRecord::Size, AppointmentRecord::Size));
}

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
