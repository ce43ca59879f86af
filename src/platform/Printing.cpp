#include "platform/Printing.h"

#include "common/Clock.h"
#include "platform/Messages.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
bool testMode = false;
QString testOutput;
QList<Printing::Job> recorded;

// The printing layer's own message, for a printer or file that refuses the job.
const QString printFailedText = QStringLiteral("Impossibile completare la stampa del documento.");

Printing::Job renderForTest(Printing::Request request, const PrintDocument &report)
{
    Printing::Job job{request, report.name(), testOutput, report.pageCount(), false,
                      QFileInfo(Printing::pdfFallbackPath(report)).fileName()};
    if (!testOutput.isEmpty()) {
        QPdfWriter writer(testOutput);
        writer.setTitle(report.name());
        writer.setCreator(QStringLiteral("Cucivo"));
        job.written = report.render(&writer);
    }
    recorded.append(job);
    return job;
}

// The pages to send, in order: the chosen range and, where the printer cannot make
// copies itself, each copy.
QList<int> pagesToPrint(const QPrinter &printer, int pageCount)
{
    int from = 1, to = pageCount;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(pageCount, printer.toPage() > 0 ? printer.toPage() : pageCount);
    }
    QList<int> range;
    for (int page = from; page <= to; ++page)
        range.append(page - 1);
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QList<int> order;
    if (printer.collateCopies()) {
        for (int c = 0; c < copies; ++c)
            order += range;
    } else {
        for (int page : range)
            for (int c = 0; c < copies; ++c)
                order.append(page);
    }
    return order;
}
}

QString Printing::pdfFallbackPath(const PrintDocument &report)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    QString name = report.name().isEmpty() ? QStringLiteral("Stampa") : report.name();
    const QString subject = report.subject().simplified();
    if (!subject.isEmpty())
        name += QStringLiteral(" - ") + subject;
    // A client's name may hold anything: nothing in it may leave the folder or make
    // the name unusable. Leading dots would hide the file.
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name)
        if (unsafe.contains(c) || c.unicode() < 32 || c.unicode() == 127)
            c = QLatin1Char('_');
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.left(150).trimmed();
    // Says what and when, and never names a file already there: one client's printout
    // must not silently replace another's.
    const QDir dir(folder);
    const QString stem = name + QStringLiteral(" - ")
        + Clock::now().toString(QStringLiteral("yyyy-MM-dd HH.mm"));
    QString path = dir.filePath(stem + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(stem + QStringLiteral(" (%1).pdf").arg(n));
    return path;
}

void Printing::preparePrinter(QPrinter &printer, const PrintDocument &report)
{
    printer.setDocName(report.name());
    printer.setFullPage(false);
    printer.setPageLayout(report.pageLayout());
    // Without a printer the dialog can still print, to a PDF file.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfFallbackPath(report));
    }
}

bool Printing::print(const PrintDocument &report, QWidget *parent)
{
    if (testMode)
        return renderForTest(Request::Print, report).written;

    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, report);
    const int pageCount = report.pageCount();
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, pageCount);
    dialog.setFromTo(1, pageCount);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                      | QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (!report.render(&printer, pagesToPrint(printer, pageCount))) {
        Messages::warning(printFailedText, parent);
        return false;
    }
    return true;
}

void Printing::preview(const PrintDocument &report, QWidget *parent)
{
    if (testMode) {
        renderForTest(Request::Preview, report);
        return;
    }
    PrintPreviewWindow window(report, parent);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
}

void Printing::setTestMode(bool on)
{
    testMode = on;
}

void Printing::setTestOutput(const QString &pdfPath)
{
    testOutput = pdfPath;
}

QList<Printing::Job> Printing::jobs()
{
    return recorded;
}

void Printing::clearJobs()
{
    recorded.clear();
}

// ---------------------------------------------------------------------------------

PrintPreviewWindow::PrintPreviewWindow(const PrintDocument &report, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
    , m_printer(new QPrinter(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("frmAnteprima"));
    setWindowTitle(QStringLiteral(" Anteprima di stampa"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(900, 700);
    m_printer->setDocName(report.name());
    m_printer->setPageLayout(report.pageLayout());

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbrAnteprima"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar->setMovable(false);
    m_view = new QPrintPreviewWidget(m_printer, this);
    m_view->setObjectName(QStringLiteral("prvPagine"));
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { m_report.render(printer); });

    auto add = [&](const char *name, const QString &text, const QKeySequence &keys) {
        QAction *action = toolbar->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        m_actions.append(action);
        return action;
    };
    connect(add("actStampa", QStringLiteral("Stampa"), QKeySequence::Print), &QAction::triggered, this,
            &PrintPreviewWindow::printClick);
    toolbar->addSeparator();
    connect(add("actIngrandisci", QStringLiteral("Ingrandisci"), QKeySequence::ZoomIn), &QAction::triggered, m_view,
            [this] { m_view->zoomIn(); });
    connect(add("actRiduci", QStringLiteral("Riduci"), QKeySequence::ZoomOut), &QAction::triggered, m_view,
            [this] { m_view->zoomOut(); });
    connect(add("actAdatta", QStringLiteral("Pagina intera"), QKeySequence(Qt::CTRL | Qt::Key_0)),
            &QAction::triggered, m_view, [this] { m_view->fitInView(); });
    toolbar->addSeparator();
    QAction *fullScreen = add("actSchermoIntero", QStringLiteral("Schermo intero"), QKeySequence(Qt::Key_F11));
    fullScreen->setCheckable(true);
    connect(fullScreen, &QAction::toggled, this, &PrintPreviewWindow::fullScreenToggled);
    connect(add("actChiudi", QStringLiteral("Chiudi"), QKeySequence(Qt::Key_Escape)), &QAction::triggered, this,
            &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_view, 1);
}

PrintPreviewWindow::~PrintPreviewWindow()
{
    delete m_view; // it paints on the printer, so it goes first
    delete m_printer;
}

QList<QAction *> PrintPreviewWindow::toolbarActions() const
{
    return m_actions;
}

void PrintPreviewWindow::printClick()
{
    Printing::print(m_report, this);
}

void PrintPreviewWindow::fullScreenToggled(bool on)
{
    if (on)
        showFullScreen();
    else
        showMaximized();
}
