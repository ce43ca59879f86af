#pragma once
#include <QDialog>
#include <QList>
#include <QPageLayout>
#include <QString>

#include <functional>

class QAction;
class QPagedPaintDevice;
class QPrintPreviewWidget;
class QPrinter;

// What the printing seam prints: a document laid out in pages (the report layer's
// templates are one). The seam knows nothing else of it.
class PrintDocument
{
public:
    virtual ~PrintDocument() = default;
    virtual QString name() const = 0;
    // What the printout is called where it goes to a file (a list's own title); the
    // template's name unless said otherwise.
    virtual QString fileTitle() const { return name(); }
    // Whom or what the printout is about (a client's name), for the file it may go to.
    virtual QString subject() const { return {}; }
    virtual QPageLayout pageLayout() const = 0;
    virtual int pageCount() const = 0;
    // Told after each page drawn (how many of how many); false stops the drawing.
    using PageStep = std::function<bool(int done, int total)>;
    // Draws the 0-based `pages` in order (empty: all); false when the device could not be
    // painted on or `step` stopped it.
    virtual bool render(QPagedPaintDevice *device, const QList<int> &pages = {}, const PageStep &step = {}) const = 0;
};

// Printing and preview of a prepared report. The print dialog opens on the default
// printer; where no printer is installed it offers a PDF file in the user's documents
// folder, and a printout that went to a file says where the file is. A long printout
// shows its progress and can be stopped; the windows keep painting meanwhile. In test
// mode nothing is shown: each request is recorded and the report is rendered to a PDF
// file the test names.
namespace Printing {
// From this many pages on, the pages are drawn under a progress window.
inline constexpr int progressFromPages = 10;

// The print dialog (printer, pages, copies), then the printing. False when the user
// cancelled or nothing could be printed; a stopped file printout leaves no file.
bool print(const PrintDocument &report, QWidget *parent = nullptr);
// A modal preview window whose toolbar offers only print, zoom, full screen and close.
void preview(const PrintDocument &report, QWidget *parent = nullptr);

// Sets up a printer for the report: the template's page, and a PDF file in the
// documents folder where there is no printer to print on.
void preparePrinter(QPrinter &printer, const PrintDocument &report);
// "<file title> - <subject> - yyyy-MM-dd HH.mm.pdf" (no subject part when it is
// empty), never the name of a file already there.
QString pdfFallbackPath(const PrintDocument &report);

// Test hook.
enum class Request { Print, Preview };
struct Job {
    Request request;
    QString reportName;
    QString file; // the PDF written
    int pages = 0; // pages the report laid out
    bool written = false;
    QString pdfName; // the file name offered where there is no printer
};
void setTestMode(bool on);
void setTestOutput(const QString &pdfPath); // where the next jobs are rendered
QList<Job> jobs();
void clearJobs();
}

// The preview window: the pages as they will print, not editable.
class PrintPreviewWindow : public QDialog
{
    Q_OBJECT
public:
    PrintPreviewWindow(const PrintDocument &report, QWidget *parent = nullptr);
    ~PrintPreviewWindow() override;

    QPrintPreviewWidget *view() const { return m_view; }
    QList<QAction *> toolbarActions() const;

private slots:
    void printClick();
    void fullScreenToggled(bool on);

private:
    const PrintDocument &m_report;
    QPrinter *m_printer;
    QPrintPreviewWidget *m_view;
    QList<QAction *> m_actions;
};
