/*
 * Builds a three-band report, fills it with a list and sends it to the printing code. print() runs
 * the steps in order: template, title and lines, print date, output. The object and band names
 * given in createTemplate() are the keys by which fill() finds them again, so the two must change
 * together.
 */
#include "widgets/ListReport.h"
#include "widgets/ScreenKit.h"

#include "common/Clock.h"
#include "common/DateRules.h"
#include "platform/Printing.h"

namespace {
const QColor slateGrey(0x70, 0x80, 0x90);
}

ReportTemplate ListReport::createTemplate()
{
    ReportTemplate report(QStringLiteral("Riepilogo dati"));
    report.setPage(QPageSize::A4, QPageLayout::Landscape, QMarginsF(10, 10, 10, 10));

    // Page layout uses just the first band's top, 5 mm here. The data band follows at 5 + 8 = 13
    // mm and the footer comes right after the data, whatever tops they were given.
    ReportBand *title = report.addBand(ReportBand::Kind::Title, QStringLiteral("ReportTitle"), 5, 8);
    title->setCanSplit(false);
    ReportObject *txtTitolo = report.addText(title, QStringLiteral("txtTitolo"), QRectF(2, 1, 273, 5),
                                             QStringLiteral("Riepilogo"));
    txtTitolo->setFill(slateGrey);
    txtTitolo->setFont(Screen::fontFamily, 9, true);
    txtTitolo->setTextColour(Qt::white);
    txtTitolo->setAlignment(Qt::AlignCenter);

    ReportBand *data = report.addBand(ReportBand::Kind::Data, QStringLiteral("MasterData"), 28, 28);
    data->setCanSplit(true);
    ReportObject *txtRiepilogo = report.addText(data, QStringLiteral("txtRiepilogo"), QRectF(3, 0, 273, 27));
    txtRiepilogo->setFont(QStringLiteral("Courier New"), 8);
    txtRiepilogo->setTextColour(Qt::black);
    txtRiepilogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    txtRiepilogo->setLinePitchPx(linePx);
    txtRiepilogo->setPaddingPx(2, 0); // the lines fill the object exactly

    ReportBand *footer = report.addBand(ReportBand::Kind::Footer, QStringLiteral("Footer"), 61, 8);
    footer->setCanSplit(false);
    ReportObject *txtPagina = report.addText(footer, QStringLiteral("txtPagina"), QRectF(3, 2, 272, 5),
                                             QStringLiteral("Stampa eseguita in data [DATE]"));
    txtPagina->setFill(slateGrey);
    txtPagina->setFont(Screen::fontFamily, 8, true);
    txtPagina->setTextColour(Qt::white);
    txtPagina->setAlignment(Qt::AlignCenter);
    // Without this the footer would print "[DATE]" literally; the date set in print() replaces it
    // as the line is drawn.
    txtPagina->setSubstitutesVariables(true);
    return report;
}

void ListReport::fill(ReportTemplate &report, const QString &title, const QStringList &lines)
{
    report.setText(QStringLiteral("txtTitolo"), title);
    // Each list's printout is a file of its own name where no printer takes it.
    report.setFileTitle(title);
    report.setLines(QStringLiteral("txtRiepilogo"), lines);
    // For 100 lines the text is 1282.2 pixels high and the band 1292.2. Lines beyond the object's
    // height would not be printed, so the height must follow the count.
    const double textPx = lines.size() * linePx;
    if (ReportObject *text = report.findObject(QStringLiteral("txtRiepilogo")))
        text->setHeightPx(textPx);
    if (ReportBand *band = report.findBand(QStringLiteral("MasterData")))
        band->setHeightPx(textPx + bandExtraPx);
}

void ListReport::print(QWidget *parent, const QString &title, const QStringList &lines)
{
    ReportTemplate report = createTemplate();
    fill(report, title, lines);
    report.setPrintDate(DateRules::dateText(Clock::today()));
    Printing::print(report, parent);
}
