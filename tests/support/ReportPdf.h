#pragma once
// Reads a printed PDF back with `pdftotext -bbox`: the words of every page with their
// boxes, in millimetres from the top-left corner of the paper.
#include <QList>
#include <QProcess>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace ReportPdf {
inline constexpr double mmPerPt = 25.4 / 72.0;

struct Word {
    QString text;
    double left, top, right, bottom; // mm
    double centreX() const { return (left + right) / 2; }
};

struct Page {
    double width = 0, height = 0; // mm
    QList<Word> words;
};

// One printed line: the words that share a top, left to right.
struct Line {
    double top = 0;
    QList<Word> words;
    double left() const { return words.isEmpty() ? 0 : words.first().left; }
    double right() const { return words.isEmpty() ? 0 : words.last().right; }
    QString text() const
    {
        QStringList parts;
        for (const Word &w : words)
            parts << w.text;
        return parts.join(QLatin1Char(' '));
    }
    double centreX() const { return (left() + right()) / 2; }
};

inline QList<Page> read(const QString &pdfPath, QString *error = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    QList<Page> pages;
    QXmlStreamReader xml(process.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            Page page;
            page.width = a.value(QLatin1String("width")).toDouble() * mmPerPt;
            page.height = a.value(QLatin1String("height")).toDouble() * mmPerPt;
            pages.append(page);
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            Word w;
            w.left = a.value(QLatin1String("xMin")).toDouble() * mmPerPt;
            w.top = a.value(QLatin1String("yMin")).toDouble() * mmPerPt;
            w.right = a.value(QLatin1String("xMax")).toDouble() * mmPerPt;
            w.bottom = a.value(QLatin1String("yMax")).toDouble() * mmPerPt;
            w.text = xml.readElementText();
            pages.last().words.append(w);
        }
    }
    if (xml.hasError() && error)
        *error = xml.errorString();
    return pages;
}

// Words grouped into lines by their top (within a third of a millimetre), top to bottom.
inline QList<Line> lines(const Page &page)
{
    QList<Word> words = page.words;
    std::sort(words.begin(), words.end(), [](const Word &a, const Word &b) { return a.top < b.top; });
    QList<Line> result;
    for (const Word &w : words) {
        if (result.isEmpty() || std::abs(result.last().top - w.top) > 0.3)
            result.append(Line{w.top, {}});
        result.last().words.append(w);
    }
    for (Line &l : result)
        std::sort(l.words.begin(), l.words.end(), [](const Word &a, const Word &b) { return a.left < b.left; });
    return result;
}

// A line of a monospaced font rebuilt with its blanks, from where each word starts.
inline QString monospaced(const Line &line, double firstColumnMm, double charWidthMm)
{
    QString text;
    for (const Word &w : line.words) {
        const int column = int(std::lround((w.left - firstColumnMm) / charWidthMm));
        while (text.size() < column)
            text += QLatin1Char(' ');
        text += w.text;
    }
    return text;
}

// The first line whose text starts with `prefix`, or null.
inline const Line *find(const QList<Line> &lines, const QString &prefix)
{
    for (const Line &l : lines)
        if (l.text().startsWith(prefix))
            return &l;
    return nullptr;
}
}
