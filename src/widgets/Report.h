#pragma once
#include "platform/Printing.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;

// The report layer: a page template of named objects placed in millimetres, filled
// by a screen and laid out onto any paged device (printer, PDF writer, preview).
//
// Sizes are millimetres; heights can also be given in the engine's pixels
// (96 dpi, 1 mm = 3.7795 px), the unit the screens compute with.
namespace Report {
inline constexpr double pxPerMm = 3.7795;
inline double pxToMm(double px)
{
    return px / pxPerMm;
}
inline double mmToPx(double mm)
{
    return mm * pxPerMm;
}
}

class ReportBand;

// A text, a rectangle or a line, on a band or directly on the page.
class ReportObject
{
public:
    enum class Kind { Text, Rectangle, Line };

    ReportObject(Kind kind, const QString &name, const QRectF &geometryMm);

    Kind kind() const { return m_kind; }
    QString name() const { return m_name; }
    ReportBand *band() const { return m_band; }

    // Position and size in millimetres, from the top-left corner of the band (or of
    // the printable area, for an object on the page). A line runs from the top-left
    // to the bottom-right corner of its geometry.
    QRectF geometry() const { return m_geometry; }
    void setGeometry(const QRectF &mm) { m_geometry = mm; }
    double heightPx() const { return Report::mmToPx(m_geometry.height()); }
    void setHeightPx(double px) { m_geometry.setHeight(Report::pxToMm(px)); }

    // Text. Every line is printed on a line of its own, exactly as given: nothing is
    // wrapped and nothing is evaluated, unless substitution is switched on, and then
    // only the "[DATE]" variable becomes the print date given to the template.
    QString text() const { return m_lines.join(QLatin1Char('\n')); }
    const QStringList &lines() const { return m_lines; }
    void setText(const QString &text);
    void setLines(const QStringList &lines) { m_lines = lines; }
    bool substitutesVariables() const { return m_variables; }
    void setSubstitutesVariables(bool on) { m_variables = on; }
    QString printedLine(int index, const QString &printDate) const; // the line as it goes on paper

    QFont font() const { return m_font; }
    void setFont(const QString &family, double pointSize, bool bold = false);
    QColor textColour() const { return m_textColour; }
    void setTextColour(const QColor &colour) { m_textColour = colour; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    // Distance from one line to the next; 0 means the font's own line spacing.
    double linePitchPx() const { return m_linePitchPx; }
    void setLinePitchPx(double px) { m_linePitchPx = px; }
    double linePitchMm() const;
    // Inner gap between the frame and the text, left/right and top/bottom.
    void setPaddingPx(double horizontal, double vertical);
    QRectF textArea() const; // geometry less the padding, mm
    // Top of the text line `index`, mm in the object's own frame of reference.
    double lineTopMm(int index) const;
    // The first line whose bottom lies below `mm` (object frame): where drawing a piece
    // of the text starts, without visiting the lines above it.
    int firstLineEndingBelow(double mm) const;

    // Fill (no fill when invalid) and frame, for texts and rectangles; the pen of a line.
    QColor fill() const { return m_fill; }
    void setFill(const QColor &colour) { m_fill = colour; }
    bool hasFrame() const { return m_frame; }
    void setFrame(bool on, const QColor &colour = Qt::black, double widthPx = 1.0);
    QColor frameColour() const { return m_frameColour; }
    double frameWidthPx() const { return m_frameWidthPx; }

private:
    friend class ReportBand;
    friend class ReportTemplate;
    Kind m_kind;
    QString m_name;
    QRectF m_geometry;
    ReportBand *m_band = nullptr;
    QStringList m_lines;
    bool m_variables = false;
    QFont m_font;
    QColor m_textColour{Qt::black};
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    double m_linePitchPx = 0;
    double m_padXPx = 2;
    double m_padYPx = 1;
    QColor m_fill;
    bool m_frame = false;
    QColor m_frameColour{Qt::black};
    double m_frameWidthPx = 1;
};

// A horizontal strip of the page. Bands are printed in the order they were added: the
// first at its own top, each next one directly below the previous one. A band that
// may split continues on the following pages, broken between text lines.
class ReportBand
{
public:
    enum class Kind { Title, Data, Footer };

    ReportBand(Kind kind, const QString &name, double topMm, double heightMm);

    Kind kind() const { return m_kind; }
    QString name() const { return m_name; }
    double topMm() const { return m_topMm; }
    double heightMm() const { return m_heightMm; }
    void setHeightMm(double mm) { m_heightMm = mm; }
    double heightPx() const { return Report::mmToPx(m_heightMm); }
    void setHeightPx(double px) { m_heightMm = Report::pxToMm(px); }
    bool canSplit() const { return m_canSplit; }
    void setCanSplit(bool on) { m_canSplit = on; }

    const std::vector<std::unique_ptr<ReportObject>> &objects() const { return m_objects; }
    // The lowest point at or above `limitMm` (band coordinates) where no text line is
    // cut in two.
    double breakAt(double limitMm) const;

private:
    friend class ReportTemplate;
    Kind m_kind;
    QString m_name;
    double m_topMm;
    double m_heightMm;
    bool m_canSplit = false;
    std::vector<std::unique_ptr<ReportObject>> m_objects;
};

// A piece of a band on a page: band coordinates [offsetMm, offsetMm + heightMm)
// printed at topMm of the printable area.
struct ReportPlacement {
    const ReportBand *band = nullptr;
    double topMm = 0;
    double offsetMm = 0;
    double heightMm = 0;
};

class ReportTemplate : public PrintDocument
{
public:
    explicit ReportTemplate(const QString &name = QString());
    ReportTemplate(ReportTemplate &&) noexcept;
    ReportTemplate &operator=(ReportTemplate &&) noexcept;
    ~ReportTemplate();

    QString name() const override { return m_name; }
    QString fileTitle() const override { return m_fileTitle.isEmpty() ? m_name : m_fileTitle; }
    void setFileTitle(const QString &title) { m_fileTitle = title; }
    QString subject() const override { return m_subject; }
    void setSubject(const QString &subject) { m_subject = subject; }

    // The date text that "[DATE]" becomes where a text substitutes variables: the
    // print stamp is handed in by whoever prints, never read from a clock here.
    void setPrintDate(const QString &dateText) { m_printDate = dateText; }
    QString printDate() const { return m_printDate; }

    // The page: paper, orientation, margins in millimetres.
    void setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation, const QMarginsF &marginsMm);
    void setOrientation(QPageLayout::Orientation orientation);
    QPageLayout pageLayout() const override { return m_layout; }
    QSizeF printableSizeMm() const;

    ReportBand *addBand(ReportBand::Kind kind, const QString &name, double topMm, double heightMm);
    // Objects on `band`, or directly on the page (printed on every page) when band is null.
    ReportObject *addText(ReportBand *band, const QString &name, const QRectF &mm, const QString &text = QString());
    ReportObject *addRectangle(ReportBand *band, const QString &name, const QRectF &mm);
    ReportObject *addLine(ReportBand *band, const QString &name, const QRectF &mm);

    ReportObject *findObject(const QString &name) const;
    ReportBand *findBand(const QString &name) const;
    // Sets the text of a named text object; false when there is none.
    bool setText(const QString &objectName, const QString &text);
    bool setLines(const QString &objectName, const QStringList &lines);

    // Lays the bands out on pages: one list of placements per page, never fewer than one page.
    QList<QList<ReportPlacement>> prepare() const;
    int pageCount() const override { return int(prepare().size()); }

    // Draws the report onto the device, in the template's page layout. `pages` are the
    // 0-based pages to print, in order (repeats allowed, for copies); empty means all.
    // False when the device could not be painted on.
    bool render(QPagedPaintDevice *device, const QList<int> &pages = {}, const PageStep &step = {}) const override;

private:
    void drawObject(QPainter &painter, const ReportObject &object, double originYmm, double dotsPerMm) const;
    // Draws the text lines that lie between fromMm and toMm (band coordinates).
    void drawText(QPainter &painter, const ReportObject &object, double originYmm, double dotsPerMm, double fromMm,
                  double toMm) const;
    ReportObject *add(ReportBand *band, std::unique_ptr<ReportObject> object);

    QString m_name;
    QString m_fileTitle;
    QString m_subject;
    QString m_printDate;
    QPageLayout m_layout;
    std::vector<std::unique_ptr<ReportBand>> m_bands;
    std::vector<std::unique_ptr<ReportObject>> m_pageObjects;
};

// The one-page card forms: a title strip, rows of label and value, a separating line
// and a footer strip that receives the print stamp.
namespace Report {
struct CardRow {
    QString label; // fixed label text
    QString valueName; // value object, named like the card's field ("txtNome")
};
// A4 portrait, margins 10. Header rectangle "Shape1" (1, 1, 188 x 5.8, light steel blue)
// with "titArcataSup"; row k at (1, 7 + 5k), 188 x 4.6, with the label text
// ("lbl" + field name) at (2, row + 0.5) and the value at (44, row + 0.5); "Line2" at
// x = 42 from 7 to the bottom of the last row; footer rectangle "Shape23" at
// (1, footerTopMm), gold, with "txtCalce" one millimetre lower.
ReportTemplate cardForm(const QString &reportName, const QString &title, const QList<CardRow> &rows,
                        double footerTopMm);
}
