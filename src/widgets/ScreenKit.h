#pragma once
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>

class QFrame;
class QPushButton;
class QWidget;

// What a screen's fixed layout is made of: its fonts, colours, pictures, styled
// frames, gradients, buttons and labels. A screen takes them from here, never
// spells them itself, so one look is changed in one place.
namespace Screen {
// Every text of every screen and printout is set in this family.
inline const QString fontFamily = QStringLiteral("Verdana");
// The family at a size, bold where the screen shows it bold.
inline QFont font(int points, bool bold = false)
{
    QFont f(fontFamily, points);
    if (bold)
        f.setBold(true);
    return f;
}

// Colours shared by many screens.
inline const QColor steelBlue{0x46, 0x82, 0xB4};
inline const QColor infoStripText{Qt::white};

// A picture of the resources by its file name without extension ("Cucivo_logo"), or
// by its screen and control ("Clienti", "cmdSalva": "Clienti_cmdSalva").
QString picturePath(const QString &name);
QString picturePath(const QString &screen, const QString &control);

// A plain frame of the layout, named `name` so its style sheet reaches it alone and
// none of its children: filled with `fill` (a style-sheet colour), corners rounded by
// `radius` pixels, a `border` in style-sheet form ("1px solid #B0C4DE") or none.
QFrame *styledFrame(QWidget *parent, const QString &name, const QRect &geometry, const QString &fill, int radius = 0,
                    const QString &border = {});

// Vertical gradient background of a window or panel, top colour to bottom colour.
void setGradient(QWidget *widget, const QColor &top, const QColor &bottom);

// A push button of a screen's fixed layout; Enter in a field never presses it behind
// the user's back.
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry);
// A plain label of a screen's fixed layout.
QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &geometry,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
}
