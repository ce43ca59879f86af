#pragma once
#include "ScreenTestSupport.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

// Edits a grid cell as a person does: a double-click on the cell opens its editor,
// everything in it is selected and replaced by the typed keys, Return commits (the
// grid takes the text once the key has been handled). Returns false when the
// double-click opened no editor (a read-only cell).
inline bool typeIntoCell(QAbstractItemView *grid, int row, int column, const QString &text)
{
    doubleClickLine(grid, row, column);
    QPointer<QLineEdit> editor;
    for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            editor = e;
    if (!editor)
        return false;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    typeHere(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    return QTest::qWaitFor([&] { return !editor || !editor->isVisible(); });
}
