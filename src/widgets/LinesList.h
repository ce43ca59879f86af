#pragma once
#include "common/ListLines.h"

#include <QAbstractListModel>
#include <QFont>
#include <QListView>
#include <QStringList>

#include <vector>

// The summary lists' model: the lines set in one go after a walk, kept packed in the
// walk's order and made text only when a line is shown, searched or printed. A sorted
// list keeps its order beside them: the lines are never copied into it.
class LinesModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Row r shows lines.at(order[r]), or lines.at(r) without an order; keys by row.
    void setLines(PackedLines lines, std::vector<qsizetype> order = {}, std::vector<qint64> keys = {});
    qsizetype lineCount() const { return m_lines.size(); }
    QString line(qsizetype row) const; // empty past the end
    QStringList lines() const;
    qint64 key(int row) const { return row >= 0 && size_t(row) < m_keys.size() ? m_keys[size_t(row)] : 0; }
    void setFont(const QFont &font);
    void setItemWidth(int width);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    PackedLines m_lines;
    std::vector<qsizetype> m_order;
    std::vector<qint64> m_keys;
    QFont m_font;
    int m_itemWidth = 1600;
    int m_itemHeight = 0;
};

// A list screen's lstRecords: one line of fixed-width columns per record in Courier
// New, black, items 1600 wide with both scroll bars, one line selectable at a time.
// A sorted list sorts the lines once when they are set (ASCII letters folded, equal
// lines in file order); the find-next of the list screens works over the same lines.
class LinesList : public QListView
{
    Q_OBJECT
public:
    explicit LinesList(QWidget *parent = nullptr, int pointSize = 12);

    void setSorted(bool sorted) { m_sorted = sorted; }
    bool isSorted() const { return m_sorted; }
    void setLines(QStringList lines); // replaces the list; no selection
    // The same, each line with a key of its own (its record's position) that follows it
    // through the sort: the line matching of a chosen line starts from that record.
    void setLines(QStringList lines, std::vector<qint64> keys);
    // Lines already packed, as the walks that fill the client lists give them.
    void setLines(PackedLines lines, std::vector<qint64> keys = {});
    qint64 lineKey(int row) const { return m_model->key(row); } // 0 without keys
    void clearLines() { setLines(PackedLines()); }
    // Every line as text, made on each call: for printing, not for one line.
    QStringList lines() const { return m_model->lines(); }
    QString line(int row) const { return m_model->line(row); } // empty for none
    int count() const { return int(m_model->lineCount()); }

    int currentRow() const; // the selected line, -1 for none
    void setCurrentRow(int row); // -1 clears the selection
    QString currentLine() const; // empty for none

    // "Trova": the empty-list message, the selection moved, the last key kept.
    // Returns false when the list was empty (the caller shows the message).
    bool findNext(const QString &findText);
    void resetFindKey() { m_lastFindKey.clear(); }
    QString lastFindKey() const { return m_lastFindKey; }

signals:
    // A double-click: on a line, that line; on the empty area below the lines, the
    // selected line, -1 for none (the list screens then close without loading).
    void lineActivated(int row);
    void lineClicked(int row); // single click on a line

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    LinesModel *m_model;
    bool m_sorted = false;
    QString m_lastFindKey;
};
