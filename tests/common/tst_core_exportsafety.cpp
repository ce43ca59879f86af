// The export file: no cell text can ever become markup, and a failed export
// damages nothing.
#include "common/SpreadsheetExport.h"

#include "TestSupport.h"

#include <QDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {
ExportDescription small()
{
    return {QStringLiteral("Prova.xls"),
            QStringLiteral("<x:Name>Prova</x:Name>"),
            {{QStringLiteral("A"), 100}, {QStringLiteral("B"), 100}}};
}

// The data rows of a file, with the markup the writer itself puts there removed:
// whatever markup character is left came from a cell.
QByteArray cellBytes(const QByteArray &file)
{
    const QByteArray open(SpreadsheetExport::dataCellOpen.data(), SpreadsheetExport::dataCellOpen.size());
    QByteArray rows = file.mid(file.indexOf("</tr>") + 5);
    rows.chop(int(qstrlen("</table></body></html>")));
    return rows.replace(open, "").replace("</td>", "").replace("<tr>", "").replace("</tr>", "");
}

// Runs f with the process's file size limit at `bytes`.
template<typename F> void withFileSizeLimit(rlim_t bytes, F &&f)
{
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &tight);
    f();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
}
} // namespace

class ExportSafetyTest : public QObject
{
    Q_OBJECT
private slots:
    void noCodePointBecomesMarkup();
    void fullwidthTagsStayText_data();
    void fullwidthTagsStayText();
    void streamedFileEqualsItsBytes();
    void failedExportKeepsThePreviousFile();
    void failedFirstExportLeavesNothing();
};

void ExportSafetyTest::noCodePointBecomesMarkup()
{
    // Every code point, surrogates as proper pairs, in cells of 4096, with a marker
    // so that each cell's bytes can be checked on their own.
    ExportGrid grid;
    QString cell;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        cell += QString::fromUcs4(&c, 1);
        if (cell.size() >= 4096 || c == 0x10FFFF) {
            grid.append({QString(), QStringLiteral("x") + cell + QStringLiteral("x"), QString()});
            cell.clear();
        }
    }
    const QByteArray data = cellBytes(SpreadsheetExport::fileBytes(small(), grid));
    QVERIFY(!data.contains('<'));
    QVERIFY(!data.contains('>'));
    // Every "&" opens one of the three entities the writer uses.
    for (qsizetype at = data.indexOf('&'); at >= 0; at = data.indexOf('&', at + 1)) {
        const QByteArray rest = data.mid(at, 5);
        QVERIFY2(rest.startsWith("&amp;") || rest.startsWith("&lt;") || rest.startsWith("&gt;"), rest.constData());
    }
}

void ExportSafetyTest::fullwidthTagsStayText_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QByteArray>("written");
    // The eight characters whose best fit is "<", ">" or "&".
    QTest::newRow("fullwidth tags") << QStringLiteral("\uFF1Cb\uFF1Egrassetto\uFF1C/b\uFF1E")
                                    << QByteArray("&lt;b&gt;grassetto&lt;/b&gt;");
    QTest::newRow("small forms") << QStringLiteral("\uFE64x\uFE65 \uFE60") << QByteArray("&lt;x&gt; &amp;");
    QTest::newRow("not less, not greater") << QStringLiteral("\u226E\u226F") << QByteArray("&lt;&gt;");
    QTest::newRow("fullwidth ampersand") << QStringLiteral("A\uFF06B") << QByteArray("A&amp;B");
}

void ExportSafetyTest::fullwidthTagsStayText()
{
    QFETCH(QString, cell);
    QFETCH(QByteArray, written);
    QCOMPARE(cellBytes(SpreadsheetExport::fileBytes(small(), {{QString(), cell, QString()}})), written);
}

void ExportSafetyTest::streamedFileEqualsItsBytes()
{
    // Many blocks of the writer's buffer, cells of every length around its size.
    TempProgramFolder folder;
    ExportGrid grid;
    for (int i = 0; i < 3000; ++i)
        grid.append({QString::number(i), QString(i % 97, u'\u00E8') + QStringLiteral("<&>"), QString::number(i)});
    grid.append({QString(), QString(200000, u'a'), QString()});
    SpreadsheetExport::writeExportFile(small(), grid);
    const QByteArray bytes = folder.readFile(QStringLiteral("Prova.xls"));
    QVERIFY(bytes.size() > 400000);
    QCOMPARE(bytes, SpreadsheetExport::fileBytes(small(), grid));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Prova.xls")});
}

void ExportSafetyTest::failedExportKeepsThePreviousFile()
{
    TempProgramFolder folder;
    const ExportGrid first{{QStringLiteral("1"), QStringLiteral("Rossi"), QStringLiteral("Roma")}};
    SpreadsheetExport::writeExportFile(small(), first);
    const QByteArray before = folder.readFile(QStringLiteral("Prova.xls"));

    // A disk that fills up half way (the file size limit stands in for it).
    ExportGrid big;
    for (int i = 0; i < 5000; ++i)
        big.append({QString::number(i), QStringLiteral("Cliente %1").arg(i), QStringLiteral("Città")});
    bool threw = false;
    withFileSizeLimit(100000, [&] {
        try {
            SpreadsheetExport::writeExportFile(small(), big);
        } catch (const SpreadsheetExport::Error &) {
            threw = true;
        }
    });
    QVERIFY(threw);
    QCOMPARE(folder.readFile(QStringLiteral("Prova.xls")), before);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Prova.xls")});
}

void ExportSafetyTest::failedFirstExportLeavesNothing()
{
    TempProgramFolder folder;
    ExportGrid big;
    for (int i = 0; i < 5000; ++i)
        big.append({QString::number(i), QStringLiteral("Cliente %1").arg(i), QStringLiteral("Città")});
    bool threw = false;
    withFileSizeLimit(100000, [&] {
        try {
            SpreadsheetExport::writeExportFile(small(), big);
        } catch (const SpreadsheetExport::Error &) {
            threw = true;
        }
    });
    QVERIFY(threw);
    QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_GUILESS_MAIN(ExportSafetyTest)
#include "tst_core_exportsafety.moc"
