#pragma once
#include <QList>

class QLineEdit;
class QWidget;

// Enter chain: Enter in a field moves the focus to the next one; the last leads
// back to the first. Enter does nothing else there.
void installEnterChain(const QList<QWidget *> &chain);
// Enter in `field` moves the focus to `target` (used for the last field of a screen
// that leads to a button, or a single hop).
void installEnterMove(QWidget *field, QWidget *target);

// Key filters, run before the field sees a key. Enter moves to `enterTarget` when given.
void installDigitsOnly(QLineEdit *field, QWidget *enterTarget = nullptr);
// Digits and ","; keys that only move the caret or select act as usual, and a click
// that brings the focus selects the value, as Enter does.
void installAmountFilter(QLineEdit *field, QWidget *enterTarget = nullptr);
