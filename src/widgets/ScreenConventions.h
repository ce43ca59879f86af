#pragma once
#include "widgets/Picture.h"

#include <QColor>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

class QDialog;
class QPushButton;
class QLineEdit;
class QWidget;

// What every screen does alike: window kinds, focus highlights, Enter chains, key
// filters, picture buttons and hover hints.
namespace Screen {
// Colours shared by many screens.
inline const QColor steelBlue{0x46, 0x82, 0xB4};
inline const QColor infoStripText{Qt::white};

// Application-wide formats: short date "dd/mm/yyyy", decimal separator ",". Called
// by the screens that handle dates or amounts when they are created.
void applyFormats();

// A companion: fixed client size, single border, no title-bar buttons (the frame is
// the program's own, see TitleFrame), caption starting with one blank, centred on the
// screen (or on centreOn when given). The login screens are windows of their own.
void setupCompanion(QWidget *window, const QSize &clientSize, const QString &caption,
                    Qt::WindowType type = Qt::Dialog);
void centreOn(QWidget *window, QWidget *centreOn); // nullptr: the screen
// The size a screen lays its controls out in: a companion's client area, inside its frame.
QSize clientSize(const QWidget *window);

// A working screen: opens maximised; `panel` (994 x 692, 995 x 692 on the launcher)
// stays centred in its parent whatever its size. Size the panel before the call:
// its size then is the one kept.
void setupWorking(QWidget *window, QWidget *panel, const QString &caption);
// Shows a working screen maximised and gives it the keyboard.
void showWorking(QWidget *window);

// Vertical gradient background of a window or panel, top colour to bottom colour.
void setGradient(QWidget *widget, const QColor &top, const QColor &bottom);

// A push button of a screen's fixed layout; Enter in a field never presses it behind
// the user's back.
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry);
// A plain label of a screen's fixed layout.
QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &geometry,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// Keeps a field's whole value in view (a fixed-length code the user must check):
// when the text is wider than the field, its font gets smaller until it fits (not
// below 7 points); a shorter text gets the field's own font back. Call it after the
// field's font is set.
void showWholeValue(QLineEdit *field);

// Companion call protocol: shows it modally and destroys it when it closes.
int runCompanion(QDialog *companion);
}

// Card-form highlight: every attached field is pale (xFFF0F8FF) with a sky-blue
// (xFF87CEEB) border, and yellow (xFFFFFF00) while it has the focus.
namespace CardHighlight {
void attach(QLineEdit *field);
void attach(QWidget *field); // QTextEdit / QPlainTextEdit / QComboBox too
}

// Frame-form highlight: a hidden yellow rectangle 4 px larger than the field on
// every side, behind it, shown while the field has the focus. Returns the rectangle
// (named `name`, e.g. "effPassword").
QWidget *attachFrameHighlight(QWidget *field, const QString &name);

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

// An amount field's leave rule: the text becomes amount text ("0,00" when blank). A
// text with digits that still is no number ("1,2,3") stays as typed, so the user sees
// it instead of a silent "0,00"; a save refuses it (amountUnreadable) with this warning.
void leaveAmountField(QLineEdit *field);
bool amountUnreadable(const QString &text);
extern const QString unreadableAmountMessage;

// Hover hints in a screen's information strip panInfo: the starting text until the
// mouse first moves; a picture's hint while over it; empty over the background.
class HoverHints : public QObject
{
    Q_OBJECT
public:
    HoverHints(QLabel *panInfo, const QString &startText, QObject *parent = nullptr);
    void addHint(QWidget *picture, const QString &hint);
    void addBackground(QWidget *background);
    void reset(); // back to the starting text

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QLabel> m_panInfo;
    QString m_startText;
    QHash<QObject *, QString> m_hints;
};

// The same helpers reachable as Screen::..., as screens tend to spell them.
namespace Screen {
using ::attachFrameHighlight;
using ::installAmountFilter;
using ::amountUnreadable;
using ::installDigitsOnly;
using ::leaveAmountField;
using ::unreadableAmountMessage;
using ::installEnterChain;
using ::installEnterMove;
using ::HoverHints;
using ::PictureButton;
}
