/*
 * Turns a laid-out PrintDocument into printer output, a PDF file or an on-screen preview. Outside
 * test mode, print() and preview() both draw through renderWithProgress, which puts long jobs
 * under a modal window with a cancel button and handles events between pages. Printing from the
 * preview goes back through print(), which sets up a printer of its own. In test mode both entry
 * points branch off first to renderForTest, which shows no window and records a Job. The test
 * flag, output path and job list are file-level state that lasts from call to call.
 */
#include "platform/Printing.h"

#include "common/Clock.h"
#include "platform/Messages.h"
#include "platform/ModalFrame.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QLabel>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
bool testMode = false;
QString testOutput;
QList<Printing::Job> recorded;

// The printing layer's own message, for a printer or file that refuses the job.
const QString printFailedText = QStringLiteral("Impossibile completare la stampa del documento.");
const QString savedToFileText = QStringLiteral("La stampa è stata salvata nel file:");
const QString printingText = QStringLiteral("Stampa in corso… pagina %1 di %2");
const QString previewingText = QStringLiteral("Preparazione dell'anteprima… pagina %1 di %2");

// The progress of a long printout: how many pages of how many, and "Annulla", which
// stops it at the next page.
class PrintProgress : public QDialog
{
public:
    PrintProgress(QWidget *owner, const QString &label, int total)
        : QDialog(owner)
        , m_text(label)
        , m_total(total)
    {
        setObjectName(QStringLiteral("frmAvanzamentoStampa"));
        setWindowTitle(QStringLiteral(" Stampa"));
        m_label = new QLabel(this);
        m_label->setObjectName(QStringLiteral("lblAvanzamento"));
        m_bar = new QProgressBar(this);
        m_bar->setObjectName(QStringLiteral("barAvanzamento"));
        m_bar->setRange(0, total);
        m_bar->setValue(0);
        m_cancel = new QPushButton(QStringLiteral("Annulla"), this);
        m_cancel->setObjectName(QStringLiteral("btnAnnulla"));
        // reject() is overridden below, so the button, Esc and the window's close request all end
        // in the same flag.
        connect(m_cancel, &QPushButton::clicked, this, &PrintProgress::reject);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(m_cancel);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_label);
        layout->addWidget(m_bar);
        layout->addLayout(buttons);
        setMinimumWidth(420);
        setWindowModality(Qt::ApplicationModal);
        // Comes after the layout is filled, because the frame takes its room from the layout's
        // margins.
        ModalFrame::apply(this);
        setPage(0);
    }

    void setPage(int done)
    {
        // Each arg() fills the lowest-numbered marker left, so done goes to %1 and the total to
        // %2: 3 of 12 reads "pagina 3 di 12".
        m_label->setText(m_text.arg(done).arg(m_total));
        m_bar->setValue(done);
    }
    bool stopped() const { return m_stopped; }

    // "Annulla", Esc or closing: the printout stops at the next page, and this window
    // goes when it has.
    void reject() override
    {
        // QDialog::reject() is deliberately not called: it would hide the window while a page is
        // still being drawn. The flag is read by renderWithProgress after its next round of
        // events.
        m_stopped = true;
        m_cancel->setEnabled(false);
    }

private:
    QString m_text;
    int m_total;
    QLabel *m_label;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
    bool m_stopped = false;
};

// Draws the pages; from a few pages on, under the progress window, with the windows
// repainting between pages. `stopping` runs once, before the device is closed, when
// the user stopped the printout.
bool renderWithProgress(const PrintDocument &report, QPagedPaintDevice *device, const QList<int> &pages,
                        QWidget *parent, const QString &label, const std::function<void()> &stopping, bool *stopped)
{
    // Counts sheets to draw, not pages of the report: 6 pages in 2 copies made here give 12
    // entries, enough to bring up the progress window.
    const int total = pages.isEmpty() ? report.pageCount() : int(pages.size());
    std::unique_ptr<PrintProgress> progress;
    if (total >= Printing::progressFromPages) {
        progress = std::make_unique<PrintProgress>(ModalFrame::ownerFor(parent), label, total);
        progress->show();
        // Lets the window appear before the first page, which may take a while, holds up the event
        // loop.
        QCoreApplication::processEvents();
    }
    bool userStopped = false;
    // Called after each page; returning false makes render() stop. The total it is handed goes
    // unused, since the progress window already has its own.
    const bool drawn = report.render(device, pages, [&](int done, int) {
        if (!progress)
            return true; // a few pages: done before anyone notices
        progress->setPage(done);
        // The windows repaint and the progress window takes its "Annulla"; being modal,
        // it keeps every other input away from the screens meanwhile.
        QCoreApplication::processEvents();
        if (progress->stopped()) {
            userStopped = true;
            if (stopping)
                stopping();
            return false;
        }
        return true;
    });
    if (stopped)
        *stopped = userStopped;
    // A stop noticed after the last page still counts as stopped, even if render() itself reports
    // success.
    return drawn && !userStopped;
}

Printing::Job renderForTest(Printing::Request request, const PrintDocument &report)
{
    // Filled in the order of the Job fields; written stays false until a render succeeds. The
    // fallback name is only worked out here, no file is created under it.
    Printing::Job job{request,    report.name(),
                      testOutput, report.pageCount(),
                      false,      QFileInfo(Printing::pdfFallbackPath(report)).fileName()};
    // With no output path set, the job is still recorded but nothing is drawn, so print() returns
    // false in test mode.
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
    // Page numbers are 1-based here, as in the print dialog, and become 0-based for render(): a
    // range of 2 to 4 yields 1, 2, 3. A missing last page means the end of the report.
    int from = 1, to = pageCount;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(pageCount, printer.toPage() > 0 ? printer.toPage() : pageCount);
    }
    QList<int> range;
    for (int page = from; page <= to; ++page)
        range.append(page - 1);
    // A printer that repeats pages itself gets each page once; sending the copies as well would
    // multiply them.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QList<int> order;
    // For pages 0 and 1 in 2 copies, collated order is 0, 1, 0, 1 and uncollated order is 0, 0, 1,
    // 1.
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
    QString name = report.fileTitle().simplified();
    if (name.isEmpty())
        name = QStringLiteral("Stampa");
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
    // Shortened before the date is added, so a long client name cannot cut off the date, the
    // counter or the extension. Trimming removes a blank left at the cut.
    name = name.left(150).trimmed();
    // Says what and when, and never names a file already there: one client's printout
    // must not silently replace another's.
    const QDir dir(folder);
    // The time is written with a dot because this part is added after the cleaning above, which
    // would have replaced a colon.
    const QString stem = name + QStringLiteral(" - ") + Clock::now().toString(QStringLiteral("yyyy-MM-dd HH.mm"));
    QString path = dir.filePath(stem + QStringLiteral(".pdf"));
    // The time stops at minutes, so a second printout of the same name within one minute finds the
    // first and becomes "... (2).pdf", the next "... (3).pdf".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(stem + QStringLiteral(" (%1).pdf").arg(n));
    return path;
}

void Printing::preparePrinter(QPrinter &printer, const PrintDocument &report)
{
    printer.setDocName(report.fileTitle());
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
    // Leaves before any printer or dialog is created, so tests need neither.
    if (testMode)
        return renderForTest(Request::Print, report).written;

    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, report);
    const int pageCount = report.pageCount();
    QPrintDialog dialog(&printer, ModalFrame::ownerFor(parent));
    dialog.setSizeGripEnabled(true);
    ModalFrame::apply(&dialog);
    // The dialog's limits keep a typed range within the report; the full range is the starting
    // choice.
    dialog.setMinMax(1, pageCount);
    dialog.setFromTo(1, pageCount);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                      | QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Read after the dialog has closed, because the user may have switched between a printer and a
    // file in it.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    bool stopped = false;
    // On a stop the job is aborted while the printer is still being painted on; otherwise ending
    // the painting would finish the job with the pages drawn so far.
    const bool printed = renderWithProgress(
        report, &printer, pagesToPrint(printer, pageCount), parent, printingText, [&printer] { printer.abort(); },
        &stopped);
    // Comes before the check for a stop, so a stopped printout and a failed one both have their
    // file removed.
    if (toFile && !printed)
        QFile::remove(printer.outputFileName()); // a half-written file is no printout
    // The user asked for this, so no failure message follows.
    if (stopped)
        return false;
    // An empty file counts as a failure even when drawing reported success.
    if (!printed || (toFile && QFileInfo(printer.outputFileName()).size() <= 0)) {
        Messages::warning(printFailedText, parent);
        return false;
    }
    if (toFile)
        Messages::information(savedToFileText + QLatin1Char('\n') + QDir::toNativeSeparators(printer.outputFileName()),
                              parent);
    return true;
}

void Printing::preview(const PrintDocument &report, QWidget *parent)
{
    if (testMode) {
        renderForTest(Request::Preview, report);
        return;
    }
    // The window keeps a reference to the report, not a copy; exec() blocks until it closes, so
    // the report outlives it here.
    PrintPreviewWindow window(report, ModalFrame::ownerFor(parent));
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
}

void Printing::setTestMode(bool on)
{
    // Recorded jobs and the output path are left as they are; clearJobs() empties the list.
    testMode = on;
}

void Printing::setTestOutput(const QString &pdfPath)
{
    // Later jobs all write to this path, each replacing the file before it, until another path is
    // set.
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
    resize(900, 700);
    // This printer serves only to lay out the preview, so it gets the name and page layout but no
    // PDF fallback.
    m_printer->setDocName(report.fileTitle());
    m_printer->setPageLayout(report.pageLayout());

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbrAnteprima"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar->setMovable(false);
    m_view = new QPrintPreviewWidget(m_printer, this);
    m_view->setObjectName(QStringLiteral("prvPagine"));
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    // The preview widget asks for its pages through this signal. The empty page list means the
    // whole report, and there is no job to abort, so no stopping function is passed.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        bool stopped = false;
        renderWithProgress(m_report, printer, {}, this, previewingText, {}, &stopped);
    });

    // Keeps each action in toolbar order for toolbarActions(); separators are not part of that
    // list.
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
    connect(add("actAdatta", QStringLiteral("Pagina intera"), QKeySequence(Qt::CTRL | Qt::Key_0)), &QAction::triggered,
            m_view, [this] { m_view->fitInView(); });
    toolbar->addSeparator();
    QAction *fullScreen = add("actSchermoIntero", QStringLiteral("Schermo intero"), QKeySequence(Qt::Key_F11));
    fullScreen->setCheckable(true);
    connect(fullScreen, &QAction::toggled, this, &PrintPreviewWindow::fullScreenToggled);
    // Esc is taken by this action's shortcut, so it closes the preview as accepted, just like a
    // click on it.
    connect(add("actChiudi", QStringLiteral("Chiudi"), QKeySequence(Qt::Key_Escape)), &QAction::triggered, this,
            &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_view, 1);
    ModalFrame::apply(this);
}

PrintPreviewWindow::~PrintPreviewWindow()
{
    delete m_view; // it paints on the printer, so it goes first
    // QPrinter is not a QObject, so no parent frees it. Left to the base class, the view would be
    // deleted only after this destructor body, when its printer was already gone.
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
    // Leaving full screen returns to maximized, the state preview() opens the window in, not to
    // the size set in the constructor.
    if (on)
        showFullScreen();
    else
        showMaximized();
}
