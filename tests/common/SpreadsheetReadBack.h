#pragma once
// Reads export files back through LibreOffice Calc, the way a shop opens them:
// one headless soffice start converts every file to CSV (UTF-8), in a temporary
// profile folder so a user's settings are never touched. Shared by the writer's
// test and the export screens' tests.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

namespace SpreadsheetReadBack {

using Sheet = QList<QStringList>;

// RFC 4180 fields: commas, double quotes doubled inside quoted fields, line breaks
// inside quotes kept; a record ends at LF or CR LF.
inline Sheet parseCsv(const QString &text)
{
    Sheet rows;
    QStringList row;
    QString field;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',') {
            row << field;
            field.clear();
            any = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            row << field;
            rows << row;
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any || !field.isEmpty() || !row.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

// The sheet of each file (by its base name), or an error text: soffice missing,
// failed, or a file it did not convert.
inline QMap<QString, Sheet> convert(const QStringList &files, QString *error)
{
    QMap<QString, Sheet> sheets;
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        *error = QStringLiteral("LibreOffice Calc (soffice) is not installed; scripts/install-packages.sh "
                                "installs it (libreoffice-calc-nogui)");
        return sheets;
    }
    QTemporaryDir work;
    const QString profile = QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString();
    const QString out = work.filePath(QStringLiteral("csv"));
    QProcess lo;
    lo.setProcessChannelMode(QProcess::MergedChannels);
    // Comma, double quote, UTF-8 (76), from line 1; cells as shown.
    QStringList args{QStringLiteral("-env:UserInstallation=") + profile,
                     QStringLiteral("--headless"),
                     QStringLiteral("--norestore"),
                     QStringLiteral("--convert-to"),
                     QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false"),
                     QStringLiteral("--outdir"),
                     out};
    args += files;
    lo.start(soffice, args);
    if (!lo.waitForFinished(240000) || lo.exitStatus() != QProcess::NormalExit || lo.exitCode() != 0) {
        *error = QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(lo.readAll());
        lo.kill();
        lo.waitForFinished();
        return sheets;
    }
    for (const QString &file : files) {
        const QString base = QFileInfo(file).completeBaseName();
        QFile csv(out + QLatin1Char('/') + base + QStringLiteral(".csv"));
        if (!csv.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("soffice did not convert ") + file + QStringLiteral(": ")
                + QString::fromLocal8Bit(lo.readAll());
            return sheets;
        }
        sheets.insert(base, parseCsv(QString::fromUtf8(csv.readAll())));
    }
    return sheets;
}

} // namespace SpreadsheetReadBack
