// Writes Guida.pdf, the printable guide, from the program's own overall help.
#include "shell/HelpTexts.h"
#include "shell/Maker.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

namespace {
// Rasterises the logo, because the text document takes the picture as pixels. It is drawn at four
// times the SVG's default size so that detail is left when the page scales it to the width given
// in html().
QImage logoImage()
{
    QSvgRenderer svg(QStringLiteral(":/pictures/Cucivo_logo.svg"));
    QImage image(svg.defaultSize() * 4, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before the logo is painted over it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    return image;
}

QString html()
{
    const QStringList paragraphs = HelpTexts::overallParagraphs();
    QString body;
    body += QStringLiteral("<div align='center' style='margin-top: 160px;'>"
                           "<img src='cucivo://logo' width='540'/>"
                           "<h1 style='color:#1F3A5F; font-size:22pt; margin-top:60px;'>"
                           "Guida all'utilizzo del software</h1>"
                           "<p style='color:#4682B4; font-size:14pt;'>Versione %1</p>"
                           "<p style='color:#708090; font-size:11pt; margin-top:300px;'>%2</p></div>")
                .arg(Maker::version, (Maker::name + QStringLiteral(" · ") + Maker::webSiteShown).toHtmlEscaped());

    // The page break leaves the cover alone on the first page.
    body += QStringLiteral("<h1 style='page-break-before: always; color:#DC143C;'>%1</h1>")
                .arg(HelpTexts::overallTitle.toHtmlEscaped());
    // A section is a range of the paragraph list: first 3 and count 2 print paragraphs 3 and 4.
    // The extra size check stops a range that reaches beyond the list.
    for (const HelpTexts::Section &section : HelpTexts::overallSections()) {
        body += QStringLiteral("<h2 style='color:#1F3A5F; margin-top:18px;'>%1</h2>").arg(section.heading.toHtmlEscaped());
        for (qsizetype i = section.first; i < section.first + section.count && i < paragraphs.size(); ++i)
            body += QStringLiteral("<p style='margin-bottom:8px;'>%1</p>").arg(paragraphs.at(i).toHtmlEscaped());
    }
    return QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>");
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <Guida.pdf>\n", argv[0]);
        return 2;
    }
    QPdfWriter pdf(QString::fromLocal8Bit(argv[1]));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    pdf.setResolution(300);
    pdf.setTitle(QStringLiteral("Cucivo - Guida all'utilizzo del software"));
    pdf.setCreator(Maker::name);

    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    // Registered under the same address as the img tag in html(), so the document finds the
    // picture in memory.
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("cucivo://logo")), logoImage());
    document.setHtml(html());
    // The document has no page size of its own, so print() breaks it into pages to fit the writer,
    // whose page settings must be made before this.
    document.print(&pdf);
    return 0;
}
