#include "widgets/LinesList.h"

#include "common/FindNext.h"
#include "common/ListLines.h"

#include <QFontMetrics>
#include <QMouseEvent>

#include <cstring>

namespace {
bool inLatin1(QStringView line)
{
    return QtPrivate::isLatin1(line);
}

qsizetype utf8Size(QStringView line)
{
    qsizetype size = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if (c < 0x80)
            size += 1;
        else if (c < 0x800)
            size += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
            size += 4;
            ++i;
        } else
            size += 3; // a lone surrogate becomes one replacement character, also 3 bytes
    }
    return size;
}
} // namespace

void LinesModel::setLines(const QStringList &lines, std::vector<qint64> keys)
{
    beginResetModel();
    // The exact size first: a buffer that grows line by line past its reserve would be
    // copied again at every line.
    qsizetype total = 0;
    std::vector<bool> latin1;
    latin1.reserve(size_t(lines.size()));
    for (const QString &line : lines) {
        latin1.push_back(inLatin1(line));
        total += latin1.back() ? line.size() : utf8Size(line);
    }
    QByteArray bytes(total, Qt::Uninitialized);
    std::vector<quint64> ends;
    ends.reserve(size_t(lines.size()));
    qsizetype at = 0;
    for (qsizetype row = 0; row < lines.size(); ++row) {
        const QString &line = lines.at(row);
        quint64 mark = 0;
        if (latin1[size_t(row)]) {
            // Narrowed in place: no string of its own for each of 100,000 lines.
            char *out = bytes.data() + at;
            for (const QChar c : line)
                *out++ = char(c.unicode());
            at += line.size();
        } else {
            const QByteArray utf8 = line.toUtf8();
            if (at + utf8.size() > bytes.size())
                bytes.resize(at + utf8.size());
            std::memcpy(bytes.data() + at, utf8.constData(), size_t(utf8.size()));
            at += utf8.size();
            mark = utf8Line;
        }
        ends.push_back(quint64(at) | mark);
    }
    bytes.truncate(at);
    m_bytes = std::move(bytes);
    m_ends = std::move(ends);
    m_keys = std::move(keys);
    endResetModel();
}

QString LinesModel::line(qsizetype row) const
{
    if (row < 0 || row >= lineCount())
        return QString();
    const quint64 end = m_ends[size_t(row)];
    const qsizetype from = row == 0 ? 0 : qsizetype(m_ends[size_t(row) - 1] & ~utf8Line);
    const qsizetype to = qsizetype(end & ~utf8Line);
    const char *bytes = m_bytes.constData() + from;
    return (end & utf8Line) ? QString::fromUtf8(bytes, to - from) : QString::fromLatin1(bytes, to - from);
}

QStringList LinesModel::lines() const
{
    QStringList all;
    all.reserve(lineCount());
    for (qsizetype row = 0; row < lineCount(); ++row)
        all.append(line(row));
    return all;
}

void LinesModel::setFont(const QFont &font)
{
    m_font = font;
    m_itemHeight = QFontMetrics(font).height() + 2;
}

void LinesModel::setItemWidth(int width)
{
    m_itemWidth = width;
}

int LinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_ends.size());
}

QVariant LinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= lineCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return line(index.row());
    case Qt::FontRole:
        return m_font;
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::SizeHintRole:
        return QSize(m_itemWidth, m_itemHeight);
    default:
        return {};
    }
}

LinesList::LinesList(QWidget *parent, int pointSize)
    : QListView(parent)
    , m_model(new LinesModel(this))
{
    setObjectName(QStringLiteral("lstRecords"));
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(pointSize);
    font.setStyleHint(QFont::Monospace);
    m_model->setFont(font);
    setFont(font);
    setModel(m_model);
    // Every item has the same size: the view then never measures 100,000 lines.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(this, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit lineActivated(index.row());
    });
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit lineClicked(index.row());
    });
}

void LinesList::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListView::mouseDoubleClickEvent(event);
    // The view reports only double-clicks on an item; the list screens close on one
    // anywhere in the list.
    if (event->button() == Qt::LeftButton && !indexAt(event->position().toPoint()).isValid())
        emit lineActivated(currentRow());
}

void LinesList::setLines(QStringList lines)
{
    if (m_sorted)
        sortLines(lines);
    m_model->setLines(lines);
}

void LinesList::setLines(QStringList lines, std::vector<qint64> keys)
{
    Q_ASSERT(keys.size() == size_t(lines.size()));
    if (m_sorted) {
        const std::vector<qsizetype> order = sortOrder(lines);
        QStringList sortedLines;
        sortedLines.reserve(lines.size());
        std::vector<qint64> sortedKeys;
        sortedKeys.reserve(keys.size());
        for (const qsizetype i : order) {
            sortedLines.append(std::move(lines[i]));
            sortedKeys.push_back(keys[size_t(i)]);
        }
        lines = std::move(sortedLines);
        keys = std::move(sortedKeys);
    }
    m_model->setLines(lines, std::move(keys));
}

int LinesList::currentRow() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void LinesList::setCurrentRow(int row)
{
    if (row < 0 || row >= count()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

QString LinesList::currentLine() const
{
    const int row = currentRow();
    return row < 0 ? QString() : m_model->line(row);
}

bool LinesList::findNext(const QString &findText)
{
    // Each line is made text only as the search reaches it.
    const FindNextResult result = ::findNext(
        count(), [this](int row) { return m_model->line(row); }, currentRow(), findText, m_lastFindKey);
    if (result.emptyList)
        return false;
    setCurrentRow(result.selection);
    m_lastFindKey = result.lastKey;
    return true;
}
