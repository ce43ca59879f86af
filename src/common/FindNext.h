#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// The "Trova" button of the list screens: finds the next line holding the find
// field's text, ASCII letters compared without regard to case.

// Shown as a plain message when "Trova" is pressed on an empty list.
inline const QString findOnEmptyListMessage = QStringLiteral(
    "Ricerca non applicabile: la lista non contiene nessuna voce.");

struct FindNextResult {
    bool emptyList = false; // nothing done: the screen shows findOnEmptyListMessage
    int selection = -1; // the line to select (the old one when nothing was found)
    QString lastKey; // keep it as the screen's last find key
};

// `selection` is the selected line, -1 for none; `lastKey` the screen's last find
// key (empty when the screen was just shown). A new key searches from the top line
// included; the same key again continues after the selected line, wrapping round.
FindNextResult findNext(const QStringList &lines, int selection, QStringView findText, QStringView lastKey);
// The same over `count` lines that lineAt(i) makes one at a time.
FindNextResult findNext(int count, const std::function<QString(int)> &lineAt, int selection, QStringView findText,
                        QStringView lastKey);
