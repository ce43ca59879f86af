#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary program folder for one test: every archive, store and export of the
// test lands there and is removed afterwards; the user's folder is never touched.
class TempProgramFolder
{
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QByteArray readFile(const QString &name) const;
    void writeFile(const QString &name, const QByteArray &bytes) const;
    qint64 fileSize(const QString &name) const;

private:
    QTemporaryDir m_dir;
};
