#pragma once

class QWidget;

// The copy of every day, without asking: the first login of a day starts it in the
// background; at login the shop is told when its data has not been copied for long or
// the folder of the copies cannot be reached.
namespace DailyBackup {
void atLogin(QWidget *window);
}
