#include "platform/FileDialog.h"

#include "platform/ModalFrame.h"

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
    QFileDialog dialog(ModalFrame::ownerFor(parent), caption, folder, filter);
    // The toolkit's own dialog, so it carries the program's frame: a desktop's native
    // one would bring its window manager buttons back.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setSizeGripEnabled(true);
    ModalFrame::apply(&dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Qt's own dialog opens too small for its columns (sizes and dates cut off).
    dialog.resize(960, 600);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &folder)
{
    if (testMode) {
        const QString result = nextResult;
        nextResult.clear();
        return result;
    }
    QFileDialog dialog(parent, caption, folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.resize(960, 600);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void setTestMode(bool on)
{
    testMode = on;
    nextResult.clear();
}

void setNextResult(const QString &path)
{
    nextResult = path;
}
} // namespace FileDialog
