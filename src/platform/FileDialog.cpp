#include "platform/FileDialog.h"

#include <QFileDialog>

namespace FileDialog {
namespace {
bool testMode = false;
QString nextResult;
} // namespace

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    if (testMode) {
        const QString result = nextResult;
        nextResult.clear(); // one answer per call; an unprepared call cancels
        return result;
    }
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

void setTestMode(bool on)
{
    testMode = on;
    nextResult.clear();
}

void setNextResult(const QString &path) { nextResult = path; }
} // namespace FileDialog
