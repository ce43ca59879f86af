#pragma once
#include <QString>

class QWidget;

// The file-open dialog. Tests choose the path (or cancel with an empty one).
namespace FileDialog {
// Returns the chosen file's path, or an empty text when the user cancels.
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &folder = QString(),
                        const QString &filter = QString());
// Returns the chosen folder, or an empty text when the user cancels.
QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &folder = QString());
void setTestMode(bool on);
void setNextResult(const QString &path); // tests: the next call (file or folder) returns this
}
