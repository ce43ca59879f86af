#include "common/XlsxExport.h"

#include "archive/Modules.h"
#include "common/SpreadsheetExport.h"
#include "common/XlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <clocale>
#include <locale.h>
#include <memory>

namespace {
using SpreadsheetExport::Error;

// A cell holds at most this many characters in a workbook.
constexpr qsizetype longestCell = 32767;

// The .xls widths are pixels; a workbook column is measured in characters of the
// default font (7 pixels each, plus the 5 pixels of padding).
double characterWidth(int pixels)
{
    return pixels > 12 ? (pixels - 5) / 7.0 : 1.0;
}

// The sheet's name, taken from the .xls's "<x:Name>...</x:Name>"; a workbook forbids
// some characters there and allows 31 at most.
QByteArray sheetName(const ExportDescription &description)
{
    static const QRegularExpression tag(QStringLiteral("<x:Name>(.*)</x:Name>"));
    QString name = tag.match(description.worksheetNameLine).captured(1);
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
    name.replace(forbidden, QStringLiteral(" "));
    name = name.left(31).trimmed();
    return (name.isEmpty() ? QStringLiteral("Foglio1") : name).toUtf8();
}

// As the .xls trims a cell: code 32 or below at both ends.
QStringView trimmed(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.sliced(begin, end - begin);
}

// The writer's module, opened at the first export.
const XlsxWriterCalls &writer()
{
    const auto entry = reinterpret_cast<XlsxWriterEntry>(Modules::function(xlsxWriterModule, xlsxWriterEntry));
    const XlsxWriterCalls *calls = entry ? entry() : nullptr;
    if (!calls)
        throw Error("the workbook writer cannot be loaded");
    return *calls;
}

// libxlsxwriter prints the workbook's numbers (column widths, margins) with the C
// library's printf, which follows the regional settings: under Italian ones a width
// would be written "35,71" and the workbook would be damaged. The numbers of this
// thread are C's while the workbook is written.
class CNumbers
{
public:
    CNumbers()
        : m_c(newlocale(LC_NUMERIC_MASK, "C", duplocale(uselocale(static_cast<locale_t>(nullptr)))))
        , m_previous(m_c ? uselocale(m_c) : static_cast<locale_t>(nullptr))
    {
        if (!m_c)
            throw Error("the C number format is not available");
    }
    ~CNumbers()
    {
        uselocale(m_previous);
        freelocale(m_c);
    }
    CNumbers(const CNumbers &) = delete;
    CNumbers &operator=(const CNumbers &) = delete;

private:
    locale_t m_c;
    locale_t m_previous;
};

struct WorkbookClose {
    const XlsxWriterCalls *lxw;
    void operator()(lxw_workbook *workbook) const { lxw->close(workbook); }
};
}

void XlsxExport::write(QIODevice &device, const ExportDescription &description, const ExportRows &rows)
{
    const XlsxWriterCalls &lxw = writer();
    const auto check = [&lxw](lxw_error result, const char *what) {
        if (result != LXW_NO_ERROR)
            throw Error(std::string(what) + ": " + lxw.errorText(result));
    };
    // libxlsxwriter writes to a named file: it goes to a private folder first and is
    // then copied into the device, which decides where and how the export is kept.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/cucivo-xlsx-XXXXXX"));
    if (!work.isValid())
        throw Error("no temporary folder for the workbook");
    const QByteArray tmpdir = QFile::encodeName(work.path());
    const QByteArray target = QFile::encodeName(work.filePath(QStringLiteral("export.xlsx")));
    const CNumbers numbers;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(tmpdir.constData());
    options.use_zip64 = LXW_FALSE;
    std::unique_ptr<lxw_workbook, WorkbookClose> workbook(lxw.workbookNew(target.constData(), &options),
                                                          WorkbookClose{&lxw});
    if (!workbook)
        throw Error("the workbook cannot be created");
    const QByteArray name = sheetName(description);
    lxw_worksheet *sheet = lxw.addWorksheet(workbook.get(), name.constData());
    if (!sheet)
        throw Error("the worksheet cannot be added");

    // Text cells: a spreadsheet keeps "007" and "=1+1" as typed, also once edited.
    lxw_format *text = lxw.addFormat(workbook.get());
    lxw.setNumFormat(text, "@");
    lxw.setAlign(text, LXW_ALIGN_LEFT);
    lxw_format *header = lxw.addFormat(workbook.get());
    lxw.setNumFormat(header, "@");
    lxw.setAlign(header, LXW_ALIGN_LEFT);
    lxw.setBold(header);

    const int columns = int(description.columns.size());
    for (int c = 0; c < columns; ++c)
        check(lxw.setColumn(sheet, lxw_col_t(c), lxw_col_t(c), characterWidth(description.columns[c].width), text),
              "column width");
    for (int c = 0; c < columns; ++c)
        check(lxw.writeString(sheet, 0, lxw_col_t(c), description.columns[c].header.toUtf8().constData(), header),
              "header");

    const qsizetype count = rows.count();
    if (count + 1 > LXW_ROW_MAX)
        throw Error("more rows than a worksheet holds");
    QByteArray cell;
    for (qsizetype r = 0; r < count; ++r) {
        for (int c = 1; c <= columns; ++c) {
            const QString shown = rows.text(r, c);
            const QStringView value = trimmed(shown);
            if (value.isEmpty())
                continue;
            cell = value.left(longestCell).toUtf8();
            check(lxw.writeString(sheet, lxw_row_t(r + 1), lxw_col_t(c - 1), cell.constData(), text), "cell");
        }
    }
    check(lxw.close(workbook.release()), "the workbook cannot be written");

    QFile written(QString::fromUtf8(target));
    if (!written.open(QIODevice::ReadOnly))
        throw Error("the workbook cannot be read back");
    QByteArray block(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = written.read(block.data(), block.size());
        if (n < 0)
            throw Error("the workbook cannot be read back");
        if (n == 0)
            break;
        if (device.write(block.constData(), n) != n)
            throw Error(device.errorString().toStdString());
    }
}
