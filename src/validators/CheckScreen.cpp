/*
 * Lays out the window that the check dialogs share and tidies what is typed in its field. build()
 * creates the widgets as children of the given dialog, so Qt frees them with it, and hands back
 * the field and the two buttons without connecting any click. The dialog then makes its own
 * connections and may call raiseAndTrim() after a user edit. The box, field and buttons are placed
 * from the layout's size, so a screen changes its proportions through the Layout alone.
 */
#include "validators/CheckScreen.h"

#include "widgets/FieldKeys.h"
#include "widgets/ItalianFormats.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"
#include "common/Text.h"
#include "widgets/Picture.h"

#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {
const QColor boxFill(0xF3, 0xF1, 0xF1);
const QColor boxBorder(0xEF, 0xC9, 0x82);
const QColor stripBottom(0xB0, 0xC4, 0xDE);
}

CheckScreen::Controls CheckScreen::build(QDialog *screen, const Layout &layout)
{
    Screen::setupCompanion(screen, layout.size, layout.caption);
    Screen::setGradient(screen, Screen::steelBlue, Qt::white);
    Screen::applyFormats();

    // A margin of 8 pixels on each side: a 478 x 254 window gives a box of 462 x 238.
    const QRect box(8, 8, layout.size.width() - 16, layout.size.height() - 16);
    QFrame *shpSfondo = Screen::styledFrame(screen, QStringLiteral("shpSfondo"), box, boxFill.name(), 0,
                                            QStringLiteral("1px solid ") + boxBorder.name());

    auto *imgTitolo = new Picture(layout.titlePicture, shpSfondo);
    imgTitolo->setObjectName(QStringLiteral("imgTitolo"));
    imgTitolo->setGeometry(10, 6, box.width() - 20, 42);

    auto *lblIstruzioni = new QLabel(layout.hint, shpSfondo);
    lblIstruzioni->setObjectName(QStringLiteral("lblIstruzioni"));
    lblIstruzioni->setFont(QFont(QStringLiteral("Arial"), 12));
    lblIstruzioni->setAlignment(Qt::AlignCenter);
    lblIstruzioni->setWordWrap(true);
    lblIstruzioni->setGeometry(10, 50, box.width() - 20, 42);

    auto *shpStriscia = new QWidget(shpSfondo);
    shpStriscia->setObjectName(QStringLiteral("shpStriscia"));
    shpStriscia->setGeometry(1, 96, box.width() - 2, 58);
    Screen::setGradient(shpStriscia, Screen::steelBlue, stripBottom);

    auto *field = new QLineEdit(shpStriscia);
    field->setObjectName(layout.fieldName);
    field->setFont(QFont(QStringLiteral("Courier New"), 20, QFont::Bold));
    // Measured after setFont, because the field's width and height both come from this font. The
    // width allows for maxLength copies of the wide letter W plus 20 pixels, but stops 12 pixels
    // short of the strip so that a long code cannot push the field over its edges.
    const QFontMetrics metrics(field->font());
    const int fieldWidth = std::min(metrics.horizontalAdvance(QString(layout.maxLength, u'W')) + 20,
                                    shpStriscia->width() - 12);
    const int fieldHeight = metrics.height() + 10;
    field->setGeometry((shpStriscia->width() - fieldWidth) / 2, (shpStriscia->height() - fieldHeight) / 2, fieldWidth,
                       fieldHeight);
    field->setAlignment(Qt::AlignCenter);

    auto *btnControlla = new QPushButton(QStringLiteral("Controlla"), shpSfondo);
    btnControlla->setObjectName(QStringLiteral("btnControlla"));
    auto *btnChiudi = new QPushButton(QStringLiteral("Chiudi"), shpSfondo);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    const int buttonTop = box.height() - 44;
    // The button starts 118 left of the centre and is 110 wide, so it ends 8 before it; the other
    // starts 8 after it, which leaves a gap of 16.
    btnControlla->setGeometry(box.width() / 2 - 118, buttonTop, 110, 32);
    btnChiudi->setGeometry(box.width() / 2 + 8, buttonTop, 110, 32);
    for (QPushButton *b : {btnControlla, btnChiudi}) {
        b->setFont(QFont(QStringLiteral("Arial"), 10));
        b->setCursor(Qt::PointingHandCursor);
    }
    QWidget::setTabOrder(field, btnControlla);
    QWidget::setTabOrder(btnControlla, btnChiudi);

    if (layout.digitsOnly)
        installDigitsOnly(field, btnControlla);
    else
        installEnterMove(field, btnControlla);
    // A validator rather than QLineEdit's maximum length, which would also cut
    // the text the caller hands over; it replaces the digits filter's own one.
    const QString pattern = QStringLiteral("%1{0,%2}")
                                .arg(layout.digitsOnly ? QStringLiteral("[0-9]") : QStringLiteral("[\\s\\S]"))
                                .arg(layout.maxLength);
    // The pattern must match the whole text, so a keystroke that makes it longer than maxLength is
    // refused. setText() does not consult the validator.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), field));

    return {field, btnControlla, btnChiudi};
}

void CheckScreen::raiseAndTrim(QLineEdit *field)
{
    const QString text = field->text();
    const QString clean = Text::trimmed(Text::asciiUpper(text));
    // Unchanged text is left alone because setText() would clear the undo history and the
    // selection at each keystroke.
    if (clean == text)
        return;
    qsizetype leading = 0;
    while (leading < text.size() && text[leading].unicode() <= 32)
        ++leading;
    // The caret moves back by the blanks cut in front of it. With two blanks before "ab" and the
    // caret at 3, it lands at 1 in "AB". The clamp covers a caret that stood among the blanks
    // removed at either end, and a text of blanks only, where it becomes 0.
    const qsizetype caret = std::clamp<qsizetype>(field->cursorPosition() - leading, 0, clean.size());
    // setText() emits textChanged but not textEdited, so a handler connected to textEdited may
    // call this without being entered again.
    field->setText(clean);
    field->setCursorPosition(int(caret));
}
