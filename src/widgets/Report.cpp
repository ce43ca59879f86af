/*
 * Lays out a report in millimetres and paints it on a paged device. A template owns bands, which
 * flow down the pages in the order they were added, and page objects, which belong to no band and
 * are drawn on each printed page. render() asks prepare() for the placements, each a slice of a
 * band with its place on the page, then draws the objects that touch that slice. Text is broken
 * between pages at line boundaries, so breakAt(), lineTopMm() and drawText() must agree on where a
 * line lies.
 */
#include "widgets/Report.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextLayout>

#include <cmath>

namespace {
// Tolerance for comparing millimetres: sums of line pitches rarely land exactly on an edge, and a
// rounding error must not cause an extra page or a repeated line.
constexpr double eps = 1e-6;

// The engine's one variable: the print date, as a date text.
const QString dateVariable = QStringLiteral("[DATE]");

// Font metrics in millimetres, independent of the screen: measured on an image of
// printer resolution.
double fontLineSpacingMm(const QFont &font)
{
    static QImage probe = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(47244); // 1200 dpi
        image.setDotsPerMeterY(47244);
        return image;
    }();
    const QFontMetricsF metrics(font, &probe);
    // Dots to millimetres: a spacing of 200 dots at 1200 dpi is 200 * 25.4 / 1200, about 4.23 mm.
    return metrics.lineSpacing() * 25.4 / probe.logicalDpiY();
}

// A left-aligned line, cut at `width`: the characters that start inside the width are
// drawn and what the edge cuts off does not go on paper at all. The line is shaped once
// and drawn from that shaping, a cut line too.
void drawLeftLine(QPainter &painter, const QRectF &lineBox, const QString &line, double width)
{
    const int flags = int(Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine);
    // Tabs and line breaks follow the painter's own rules for a single line.
    if (line.contains(QLatin1Char('\t')) || line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r'))) {
        const QFontMetricsF metrics(painter.font(), painter.device());
        QString cut = line;
        if (metrics.horizontalAdvance(line) > width) {
            // Binary search for the longest beginning that fits. With characters 10 wide and a
            // width of 35, "ABCDE" gives lo = 3; one more is kept below, so "ABCD" is drawn and
            // the clip cuts through the D. The middle is rounded up because lo = mid would
            // otherwise repeat forever when hi is lo + 1.
            qsizetype lo = 0, hi = line.size();
            while (lo < hi) {
                const qsizetype mid = (lo + hi + 1) / 2;
                if (metrics.horizontalAdvance(line.left(mid)) <= width)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            qsizetype keep = lo + 1;
            // A character outside the basic plane takes two QChars; keeping just the first half
            // would draw a broken character.
            if (keep < line.size() && line.at(keep - 1).isHighSurrogate())
                ++keep;
            cut = line.left(std::min(keep, line.size()));
        }
        painter.drawText(lineBox, flags, cut);
        return;
    }
    QTextLayout layout(line, painter.font(), painter.device());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine text = layout.createLine();
    // Practically unlimited, so the layout holds the whole line and cursorToX() can measure
    // positions past the cut.
    if (text.isValid())
        text.setLineWidth(1e9);
    layout.endLayout();
    const int size = int(line.size());
    if (!text.isValid() || text.cursorToX(size) <= width) {
        layout.draw(&painter, lineBox.topLeft());
        return;
    }
    int lo = 0, hi = size; // the longest beginning that fits entirely
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (text.cursorToX(mid) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    int keep = lo + 1; // and the character the edge cuts through
    if (keep < size && line.at(keep - 1).isHighSurrogate())
        ++keep;
    // The glyphs of those characters, from the one shaping: what lies past them is
    // never drawn, so it is not on the page either.
    const QPointF origin = lineBox.topLeft();
    for (const QGlyphRun &run : text.glyphRuns(0, std::min(keep, size)))
        painter.drawGlyphRun(origin, run);
}
} // namespace

// ---------------------------------------------------------------------------------

ReportObject::ReportObject(Kind kind, const QString &name, const QRectF &geometryMm)
    : m_kind(kind)
    , m_name(name)
    , m_geometry(geometryMm)
{
    setFont(QStringLiteral("Arial"), 10);
}

void ReportObject::setText(const QString &text)
{
    // Splitting an empty string would give one empty line; an object without text must have none,
    // since breakAt() skips objects on that ground.
    if (text.isEmpty()) {
        m_lines.clear();
        return;
    }
    QString normal = text;
    // The pair goes first: replacing lone "\r" before it would turn one "\r\n" into two breaks.
    // "a\r\nb\rc" becomes the three lines a, b and c.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_lines = normal.split(QLatin1Char('\n'));
}

QString ReportObject::printedLine(int index, const QString &printDate) const
{
    // Works on a copy, so the stored line keeps its "[DATE]" and the template can be printed again
    // with another date. An index out of range gives an empty line.
    QString line = m_lines.value(index);
    if (m_variables && line.contains(dateVariable))
        line.replace(dateVariable, printDate);
    return line;
}

void ReportObject::setFont(const QString &family, double pointSize, bool bold)
{
    m_font = QFont(family);
    m_font.setPointSizeF(pointSize);
    m_font.setBold(bold);
}

double ReportObject::linePitchMm() const
{
    // A pitch set in pixels wins over the font's own spacing, so that a caller can compute a
    // text's height from its line count, as ListReport::fill does.
    return m_linePitchPx > 0 ? Report::pxToMm(m_linePitchPx) : fontLineSpacingMm(m_font);
}

void ReportObject::setPaddingPx(double horizontal, double vertical)
{
    m_padXPx = horizontal;
    m_padYPx = vertical;
}

QRectF ReportObject::textArea() const
{
    const double dx = Report::pxToMm(m_padXPx);
    const double dy = Report::pxToMm(m_padYPx);
    // The padding is taken from both sides, so 2 pixels horizontally narrow the area by 4.
    return m_geometry.adjusted(dx, dy, -dx, -dy);
}

int ReportObject::firstLineEndingBelow(double mm) const
{
    const double pitch = linePitchMm();
    // Also guards the division below against a zero pitch.
    if (pitch <= eps || m_lines.isEmpty())
        return 0;
    // One line earlier than the arithmetic says, so rounding never skips a line the
    // caller's own test would draw.
    const double index = std::floor((mm - lineTopMm(0)) / pitch) - 1;
    // The upper bound is the line count itself, which makes the caller's loop draw nothing.
    return int(std::clamp(index, 0.0, double(m_lines.size())));
}

double ReportObject::lineTopMm(int index) const
{
    const QRectF area = textArea();
    const double pitch = linePitchMm();
    const double block = pitch * m_lines.size();
    double top = area.top();
    if (m_alignment & Qt::AlignVCenter)
        top = area.top() + (area.height() - block) / 2;
    else if (m_alignment & Qt::AlignBottom)
        top = area.bottom() - block;
    return top + index * pitch;
}

void ReportObject::setFrame(bool on, const QColor &colour, double widthPx)
{
    m_frame = on;
    m_frameColour = colour;
    m_frameWidthPx = widthPx;
}

// ---------------------------------------------------------------------------------

ReportBand::ReportBand(Kind kind, const QString &name, double topMm, double heightMm)
    : m_kind(kind)
    , m_name(name)
    , m_topMm(topMm)
    , m_heightMm(heightMm)
    , m_canSplit(kind == Kind::Data)
{
}

double ReportBand::breakAt(double limitMm) const
{
    double at = limitMm;
    bool moved = true;
    while (moved) { // moving up may cut a line of another object
        moved = false;
        for (const auto &object : m_objects) {
            if (object->kind() != ReportObject::Kind::Text || object->lines().isEmpty())
                continue;
            const double pitch = object->linePitchMm();
            const double first = object->lineTopMm(0);
            // A break above an object's first line cuts none of its text.
            if (pitch <= eps || at <= first + eps)
                continue;
            // The tolerance keeps a break lying exactly on a line's top from being counted as
            // inside the line before, which would push it up by a whole line.
            const qsizetype index = qsizetype(std::floor((at - first) / pitch + eps));
            // The break lies below the last line.
            if (index >= object->lines().size())
                continue;
            const double top = first + index * pitch;
            if (top >= object->geometry().bottom() - eps)
                continue; // clipped away, never printed
            // The position only ever moves up, and by more than the tolerance, so the outer loop
            // comes to an end.
            if (top < at - eps) {
                at = top;
                moved = true;
            }
        }
    }
    return at;
}

// ---------------------------------------------------------------------------------

ReportTemplate::ReportTemplate(const QString &name)
    : m_name(name)
    , m_layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter)
{
}

// Moving a template hands over the owned bands and objects without relocating them, so pointers
// from addBand() and addText() remain good in the template that a builder returns.
ReportTemplate::ReportTemplate(ReportTemplate &&) noexcept = default;
ReportTemplate &ReportTemplate::operator=(ReportTemplate &&) noexcept = default;
ReportTemplate::~ReportTemplate() = default;

void ReportTemplate::setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation,
                             const QMarginsF &marginsMm)
{
    m_layout = QPageLayout(QPageSize(size), orientation, marginsMm, QPageLayout::Millimeter);
}

void ReportTemplate::setOrientation(QPageLayout::Orientation orientation)
{
    m_layout.setOrientation(orientation);
}

QSizeF ReportTemplate::printableSizeMm() const
{
    // A4 with 10 mm margins gives 190 by 277 mm upright and 277 by 190 mm in landscape. Positions
    // on a page are measured inside this area.
    return m_layout.paintRect(QPageLayout::Millimeter).size();
}

ReportBand *ReportTemplate::addBand(ReportBand::Kind kind, const QString &name, double topMm, double heightMm)
{
    // Bands print in the order they are added. The template owns them, and adding more does not
    // invalidate the returned pointer.
    m_bands.push_back(std::make_unique<ReportBand>(kind, name, topMm, heightMm));
    return m_bands.back().get();
}

ReportObject *ReportTemplate::add(ReportBand *band, std::unique_ptr<ReportObject> object)
{
    object->m_band = band;
    // A null band puts the object on the page itself, where it is repeated on each printed page.
    auto &list = band ? band->m_objects : m_pageObjects;
    list.push_back(std::move(object));
    return list.back().get();
}

ReportObject *ReportTemplate::addText(ReportBand *band, const QString &name, const QRectF &mm, const QString &text)
{
    auto object = std::make_unique<ReportObject>(ReportObject::Kind::Text, name, mm);
    object->setText(text);
    return add(band, std::move(object));
}

ReportObject *ReportTemplate::addRectangle(ReportBand *band, const QString &name, const QRectF &mm)
{
    return add(band, std::make_unique<ReportObject>(ReportObject::Kind::Rectangle, name, mm));
}

// The rectangle is read as the line's two ends, top left to bottom right: a width of 0 gives a
// vertical line.
ReportObject *ReportTemplate::addLine(ReportBand *band, const QString &name, const QRectF &mm)
{
    auto line = std::make_unique<ReportObject>(ReportObject::Kind::Line, name, mm);
    line->setFrame(true);
    return add(band, std::move(line));
}

ReportObject *ReportTemplate::findObject(const QString &name) const
{
    // Objects may have no name; an empty search must not hit the first of those.
    if (name.isEmpty())
        return nullptr;
    // The first match wins, page objects before band objects, so a repeated name hides the later
    // object from setText() and setLines().
    for (const auto &object : m_pageObjects)
        if (object->name() == name)
            return object.get();
    for (const auto &band : m_bands)
        for (const auto &object : band->objects())
            if (object->name() == name)
                return object.get();
    return nullptr;
}

ReportBand *ReportTemplate::findBand(const QString &name) const
{
    for (const auto &band : m_bands)
        if (band->name() == name)
            return band.get();
    return nullptr;
}

bool ReportTemplate::setText(const QString &objectName, const QString &text)
{
    ReportObject *object = findObject(objectName);
    // An unknown name or an object that is not text changes nothing and is reported as false.
    if (!object || object->kind() != ReportObject::Kind::Text)
        return false;
    object->setText(text);
    return true;
}

bool ReportTemplate::setLines(const QString &objectName, const QStringList &lines)
{
    ReportObject *object = findObject(objectName);
    if (!object || object->kind() != ReportObject::Kind::Text)
        return false;
    object->setLines(lines);
    return true;
}

// Walks the bands once, with y as the next free position on the last page. A placement holds the
// band, its top on the page, how much of the band earlier pages have taken, and the height shown
// here.
QList<QList<ReportPlacement>> ReportTemplate::prepare() const
{
    // One page exists from the start, so a report made only of page objects still prints.
    QList<QList<ReportPlacement>> pages(1);
    const double pageHeight = printableSizeMm().height();
    double y = 0;
    bool first = true;
    auto newPage = [&] {
        pages.append(QList<ReportPlacement>());
        y = 0;
    };
    for (const auto &band : m_bands) {
        const double height = std::max(0.0, band->heightMm());
        // Only the first band's own top counts, kept within the page; later bands follow directly
        // after one another.
        if (first) {
            y = std::clamp(band->topMm(), 0.0, std::max(0.0, pageHeight));
            first = false;
        }
        // A page without height takes this path too, because the splitting loop below could make
        // no progress on it.
        if (!band->canSplit() || pageHeight <= eps) {
            // A band that does not fit moves to a new page, but not when it already stands at the
            // top: another page would give it no more room.
            if (y + height > pageHeight + eps && y > eps)
                newPage();
            pages.last().append({band.get(), y, 0, height});
            y += height;
            continue;
        }
        double offset = 0;
        for (;;) {
            // Example with 190 mm pages: a 400 mm band starting at y = 13 has 177 mm of room. If
            // the break falls at 176.4, that much goes here, and the next page starts at offset
            // 176.4 with 223.6 mm left.
            const double remaining = height - offset;
            const double room = pageHeight - y;
            if (remaining <= room + eps) {
                pages.last().append({band.get(), y, offset, remaining});
                y += remaining;
                break;
            }
            double at = band->breakAt(offset + room);
            // No whole line fits in the room left, which may even be negative after a band taller
            // than the page. A fresh page is tried first; at the top of a page the cut is forced,
            // so the loop always advances.
            if (at <= offset + eps) {
                if (y > eps) { // start the band afresh on a new page
                    newPage();
                    continue;
                }
                at = offset + room; // a single line taller than a page: cut it
            }
            pages.last().append({band.get(), y, offset, at - offset});
            newPage();
            offset = at;
        }
    }
    return pages;
}

bool ReportTemplate::render(QPagedPaintDevice *device, const QList<int> &pages, const PageStep &step) const
{
    if (!device)
        return false;
    // Must precede painter.begin(), which opens the first page with the layout then in force.
    device->setPageLayout(m_layout);
    const QList<QList<ReportPlacement>> prepared = prepare();
    // Page numbers count from 0, and an empty list means the whole report.
    QList<int> order = pages;
    if (order.isEmpty())
        for (int i = 0; i < prepared.size(); ++i)
            order.append(i);

    QPainter painter;
    if (!painter.begin(device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Printers and PDF writers have square dots.
    const double dotsPerMmY = device->logicalDpiY() / 25.4;
    const QSizeF printable = printableSizeMm();
    const QMarginsF margins = m_layout.margins(QPageLayout::Millimeter);

    bool firstPage = true;
    const int total = int(order.size());
    int done = 0;
    for (int index : order) {
        if (index < 0 || index >= prepared.size())
            continue;
        // begin() has already opened the first page, so a new one is asked for only before the
        // later ones. Numbers out of range are passed over above and leave no blank page.
        if (!firstPage && !device->newPage()) {
            painter.end();
            return false;
        }
        firstPage = false;
        for (const auto &object : m_pageObjects)
            drawObject(painter, *object, 0, dotsPerMmY);
        for (const ReportPlacement &piece : prepared.at(index)) {
            // Saved for each piece, so its clip does not carry over to the next one.
            painter.save();
            // The slice limits the height alone: it reaches across both side margins, so an object
            // that sticks out sideways is not trimmed. On upright A4 with 10 mm margins it runs
            // from -10 for 210 mm.
            const QRectF slice(-margins.left(), piece.topMm, printable.width() + margins.left() + margins.right(),
                               piece.heightMm);
            painter.setClipRect(QRectF(slice.x() * dotsPerMmY, slice.y() * dotsPerMmY, slice.width() * dotsPerMmY,
                                       slice.height() * dotsPerMmY));
            const double originY = piece.topMm - piece.offsetMm;
            for (const auto &object : piece.band->objects()) {
                const QRectF g = object->geometry();
                // Only what lies in this piece goes on this page, so no text is hidden under a clip.
                if (g.bottom() < piece.offsetMm - eps || g.top() > piece.offsetMm + piece.heightMm + eps)
                    continue;
                // Text gets the piece's limits and picks its own lines; other objects are drawn
                // whole and the clip trims them.
                if (object->kind() == ReportObject::Kind::Text)
                    drawText(painter, *object, originY, dotsPerMmY, piece.offsetMm, piece.offsetMm + piece.heightMm);
                else
                    drawObject(painter, *object, originY, dotsPerMmY);
            }
            painter.restore();
        }
        ++done;
        // The step function is optional. When it returns false the printing stops after the page
        // just drawn, and the caller gets false.
        if (step && !step(done, total)) {
            painter.end();
            return false;
        }
    }
    return painter.end();
}

void ReportTemplate::drawObject(QPainter &painter, const ReportObject &object, double originYmm, double dotsPerMm) const
{
    if (object.kind() == ReportObject::Kind::Text) {
        // Limits this wide leave out no line on account of the page, as page objects are not
        // split.
        drawText(painter, object, originYmm, dotsPerMm, -1e9, 1e9);
        return;
    }
    const QRectF g = object.geometry().translated(0, originYmm);
    const QRectF r(g.x() * dotsPerMm, g.y() * dotsPerMm, g.width() * dotsPerMm, g.height() * dotsPerMm);
    painter.save();
    const QPen pen(object.frameColour(), Report::pxToMm(object.frameWidthPx()) * dotsPerMm);
    if (object.kind() == ReportObject::Kind::Line) {
        painter.setPen(pen);
        painter.drawLine(r.topLeft(), r.bottomRight());
    } else {
        // The painter's default pen would draw an outline, so a rectangle without a frame needs
        // NoPen. An invalid fill colour likewise means no fill.
        painter.setPen(object.hasFrame() ? pen : QPen(Qt::NoPen));
        painter.setBrush(object.fill().isValid() ? QBrush(object.fill()) : QBrush(Qt::NoBrush));
        painter.drawRect(r);
    }
    painter.restore();
}

void ReportTemplate::drawText(QPainter &painter, const ReportObject &object, double originYmm, double dotsPerMm,
                              double fromMm, double toMm) const
{
    auto device = [dotsPerMm](const QRectF &mm) {
        return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
    };
    const QRectF g = object.geometry();
    const QRectF box = device(g.translated(0, originYmm));
    painter.save();
    if (object.fill().isValid())
        painter.fillRect(box, object.fill());

    // Intersecting keeps the clip of the band's piece; replacing it would let the text spill
    // outside its slice.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setFont(object.font());
    painter.setPen(object.textColour());
    const QRectF area = object.textArea();
    const double pitch = object.linePitchMm();
    const Qt::Alignment horizontal = object.alignment() & Qt::AlignHorizontal_Mask;
    // A long list's text spans hundreds of pages: each page starts at its own lines.
    const int first = object.firstLineEndingBelow(std::max(fromMm, g.top()));
    for (int i = first; i < object.lines().size(); ++i) {
        const double top = object.lineTopMm(i);
        if (top >= g.bottom() - eps)
            break; // below the box: never printed
        // Skips lines that end above the box or were finished on an earlier page. With a slice
        // from 176.4 to 366.4, a line ending at 176.4 is left out and so is one starting at 366.4.
        // A line cut by force passes both tests on two pages, and the clip shows a different part
        // on each.
        if (top + pitch <= g.top() + eps || top + pitch <= fromMm + eps)
            continue;
        if (top >= toMm - eps)
            break;
        const QRectF lineBox = device(QRectF(area.left(), top + originYmm, area.width(), pitch));
        const QString line = object.printedLine(i, m_printDate);
        // The text starts after the left padding but is cut at the box edge, not at the right
        // padding, hence the added distance. An alignment with no horizontal flag counts as left.
        if (horizontal == Qt::AlignLeft || horizontal == 0)
            drawLeftLine(painter, lineBox, line, lineBox.width() + (box.right() - lineBox.right()));
        else
            painter.drawText(lineBox, int(horizontal | Qt::AlignTop | Qt::TextSingleLine), line);
    }
    painter.restore();

    // Drawn after the restore: under the box's clip the outer half of the frame's stroke would be
    // lost.
    if (object.hasFrame()) {
        painter.save();
        painter.setPen(QPen(object.frameColour(), Report::pxToMm(object.frameWidthPx()) * dotsPerMm));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        painter.restore();
    }
}

// ---------------------------------------------------------------------------------

ReportTemplate Report::cardForm(const QString &reportName, const QString &title, const QList<CardRow> &rows,
                                double footerTopMm)
{
    ReportTemplate report(reportName);
    report.setPage(QPageSize::A4, QPageLayout::Portrait, QMarginsF(10, 10, 10, 10));

    // The form has no bands: its objects are added with a null band, which keeps it to a single
    // page.
    auto text = [&report](const QString &name, const QRectF &mm, double pointSize, Qt::Alignment horizontal,
                          const QString &content) {
        ReportObject *object = report.addText(nullptr, name, mm, content);
        object->setFont(QStringLiteral("Arial"), pointSize);
        object->setTextColour(Qt::black);
        object->setAlignment(horizontal | Qt::AlignVCenter);
        return object;
    };

    // Page objects are drawn in the order they are added, so the coloured bar must come before the
    // title that lies on it.
    report.addRectangle(nullptr, QStringLiteral("Shape1"), QRectF(1, 1, 188, 5.8))->setFill(QColor(0xB0, 0xC4, 0xDE));
    text(QStringLiteral("titArcataSup"), QRectF(2, 2, 185.8, 4.2), 9, Qt::AlignHCenter, title);

    for (int k = 0; k < rows.size(); ++k) {
        // Rows are 5 mm apart and their boxes 4.6 high, leaving a 0.4 gap: row 2 runs from 17 to
        // 21.6.
        const double top = 7 + 5.0 * k;
        // Drops the three-letter prefix to name the row's other parts: "txtAbc" gives "shpAbc" and
        // "lblAbc". The value keeps its full name and starts empty, so setText() can fill it
        // later.
        const QString field = rows.at(k).valueName.mid(3);
        report.addRectangle(nullptr, QStringLiteral("shp") + field, QRectF(1, top, 188, 4.6))->setFrame(true);
        text(QStringLiteral("lbl") + field, QRectF(2, top + 0.5, 37.8, 3.5), 7, Qt::AlignLeft, rows.at(k).label);
        text(rows.at(k).valueName, QRectF(44, top + 0.5, 144, 3.5), 7, Qt::AlignLeft, QString());
    }
    // The rule between labels and values ends with the last box: for 10 rows it is 49.6 long and
    // stops at 56.6. Without rows its height would be negative.
    if (!rows.isEmpty())
        report.addLine(nullptr, QStringLiteral("Line2"), QRectF(42, 7, 0, 5.0 * rows.size() - 0.4));

    // The footer's place comes from the caller and is not checked against the rows; 20 rows, for
    // example, reach down to 106.6 mm.
    report.addRectangle(nullptr, QStringLiteral("Shape23"), QRectF(1, footerTopMm, 188, 5.8))
        ->setFill(QColor(0xFF, 0xD7, 0x00));
    text(QStringLiteral("txtCalce"), QRectF(2, footerTopMm + 1, 185.8, 4.2), 8, Qt::AlignHCenter,
         QStringLiteral("Data e ora stampa"));
    return report;
}
