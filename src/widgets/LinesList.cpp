/*
 * Keeps a list's lines in a model and shows them in a view, with the row as the address both
 * share. Lines enter through setLines: the view works out a display order and puts the keys into
 * it, then the model takes lines, order and keys together. Reading goes the other way: a row is
 * turned into a stored line through the order when its text is asked for. The selected row is the
 * starting point of the search and the answer to a double-click on the empty area.
 */
#include "widgets/LinesList.h"

#include "common/FindNext.h"
#include "common/ListLines.h"

#include <QFontMetrics>
#include <QMouseEvent>

void LinesModel::setLines(PackedLines lines, std::vector<qsizetype> order, std::vector<qint64> keys)
{
    // The three members change inside one reset, so the view cannot read new lines through an old
    // order. The reset also drops the selection.
    beginResetModel();
    m_lines = std::move(lines);
    m_order = std::move(order);
    m_keys = std::move(keys);
    endResetModel();
}

QString LinesModel::line(qsizetype row) const
{
    if (row < 0 || row >= lineCount())
        return QString();
    return m_lines.at(m_order.empty() ? row : m_order[size_t(row)]);
}

QStringList LinesModel::lines() const
{
    return m_lines.toList(m_order);
}

void LinesModel::setFont(const QFont &font)
{
    m_font = font;
    // The height stays 0 until a font is set, so the list's constructor does this before it
    // attaches the model.
    m_itemHeight = QFontMetrics(font).height() + 2;
}

void LinesModel::setItemWidth(int width)
{
    m_itemWidth = width;
}

int LinesModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is an item, and items have no children.
    return parent.isValid() ? 0 : int(m_lines.size());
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
    // The base class reports a double-click on an item through doubleClicked, so the test below
    // adds just the empty area and one double-click gives one lineActivated.
    QListView::mouseDoubleClickEvent(event);
    // The view reports only double-clicks on an item; the list screens close on one
    // anywhere in the list.
    if (event->button() == Qt::LeftButton && !indexAt(event->position().toPoint()).isValid())
        emit lineActivated(currentRow());
}

void LinesList::setLines(QStringList lines)
{
    setLines(PackedLines(lines));
}

void LinesList::setLines(QStringList lines, std::vector<qint64> keys)
{
    setLines(PackedLines(lines), std::move(keys));
}

void LinesList::setLines(PackedLines lines, std::vector<qint64> keys)
{
    Q_ASSERT(keys.empty() || keys.size() == size_t(lines.size()));
    lines.squeeze();
    std::vector<qsizetype> order;
    if (m_sorted && lines.size() > 1) {
        order = lines.sortOrder();
        // The keys go through the same order as the lines, so that key(row) matches line(row):
        // keys {10, 20, 30} with order {2, 0, 1} become {30, 10, 20}.
        if (!keys.empty()) {
            std::vector<qint64> sortedKeys;
            sortedKeys.reserve(keys.size());
            for (const qsizetype i : order)
                sortedKeys.push_back(keys[size_t(i)]);
            keys = std::move(sortedKeys);
        }
    }
    m_model->setLines(std::move(lines), std::move(order), std::move(keys));
}

int LinesList::currentRow() const
{
    // Reads the selection and not the view's current index, which can remain after the selection
    // is cleared.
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
    // An empty list leaves the selection and the last key as they were.
    if (result.emptyList)
        return false;
    setCurrentRow(result.selection);
    m_lastFindKey = result.lastKey;
    return true;
}
