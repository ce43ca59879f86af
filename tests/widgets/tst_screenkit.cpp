/*
 * Builds small windows from real widgets, applies one screen helper to them, and checks what a
 * user would notice: painted pixels, the field holding the focus, the text left in it, and window
 * geometry. Colours are read back from a grabbed image, so the tests hold however a highlight is
 * drawn. Tests that type or check focus first show their window and wait until it is active,
 * because a widget has no focus in an inactive window. No widgets are shared between tests, but
 * the default locale is process-wide and stays as the first test leaves it.
 */
#include "ScreenTestSupport.h"
#include "widgets/FieldKeys.h"
#include "widgets/FocusHighlights.h"
#include "widgets/HoverHints.h"
#include "widgets/ItalianFormats.h"
#include "widgets/Picture.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"
#include "widgets/TitleFrame.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// The three colours the card highlight tests expect: pale fills a field at rest, yellow fills the
// focused one, and sky blue is the border in both states. The same sky blue is searched for as the
// text #87CEEB in the style sheet test.
const QColor pale(0xF0, 0xF8, 0xFF);
const QColor skyBlue(0x87, 0xCE, 0xEB);
const QColor yellow(0xFF, 0xFF, 0x00);

// Renders the widget with its children into an image, which also works for a widget that was never
// shown. The point is used as an image pixel, so it equals a widget coordinate only at a device
// pixel ratio of 1.
QColor pixel(QWidget *w, QPoint at)
{
    return w->grab().toImage().pixelColor(at);
}
// Allows a difference of 4 per channel, because the first and last pixels of a gradient need not
// hit its end colours exactly. Alpha is not compared.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 4 && qAbs(a.green() - b.green()) <= 4 && qAbs(a.blue() - b.blue()) <= 4;
}
// The fields sampled here are empty, so the centre shows the fill and not a stroke of text.
QColor middle(QWidget *w)
{
    return pixel(w, QPoint(w->width() / 2, w->height() / 2));
}
// Column 0 at half height lies on the border and clear of the corners.
QColor leftEdge(QWidget *w)
{
    return pixel(w, QPoint(0, w->height() / 2));
}

// Activation is requested explicitly because showing a window need not activate it. The result is
// false when the wait times out, so callers wrap it in QVERIFY and stop there instead of failing
// later on a focus check.
bool showActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// Delivers the move straight to the given widget, even where a child covers its centre. In
// hoverHints the 400x300 window has its centre at (200, 150), under the panel, and still gets the
// event itself. The real pointer does not move, and the event is handled before the call returns.
void moveOver(QWidget *w)
{
    const QPointF local(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}
} // namespace

namespace {
// One step of the X server's real pointer (xdotool, through the XTest extension), then a
// moment for the window manager and the program to answer it.
void xPointer(const QStringList &step)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), step);
    // QVERIFY2 returns from this helper alone: a step that fails or takes over 5 seconds marks the
    // test as failed, but the caller goes on with its next step.
    QVERIFY2(xdotool.waitForFinished(5000) && xdotool.exitCode() == 0, qPrintable(step.join(u' ')));
    QTest::qWait(150);
}
}

class TestScreenKit : public QObject
{
    Q_OBJECT

private slots:
    void formatsUseTheDecimalComma()
    {
        // QLocale() with no argument reads the process default, so the comparisons below see what
        // applyFormats has set, and later tests run with it too.
        Screen::applyFormats();
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
        // There is no group separator: "1500,50" and not "1.500,50". Amount fields refuse the
        // point, so a grouped number could not be typed back into them.
        QCOMPARE(QLocale().toString(1500.5, 'f', 2), QStringLiteral("1500,50"));
        bool ok = false;
        QCOMPARE(QLocale().toDouble(QStringLiteral("12,5"), &ok), 12.5);
        QVERIFY(ok);
    }

    // The two text edits are scroll areas that paint their text on a child viewport, unlike the
    // line edit, so the fill has to reach the inside as well as the outer border.
    void cardHighlightFollowsFocus_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("line edit") << "QLineEdit";
        QTest::newRow("text edit") << "QTextEdit";
        QTest::newRow("plain text edit") << "QPlainTextEdit";
    }
    void cardHighlightFollowsFocus()
    {
        QFETCH(QString, kind);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QWidget *fields[2];
        // The loop variable is a reference to the array slot, so assigning to it stores the new
        // field in the array.
        for (QWidget *&field : fields) {
            if (kind == QLatin1String("QLineEdit"))
                field = new QLineEdit;
            else if (kind == QLatin1String("QTextEdit"))
                field = new QTextEdit;
            else
                field = new QPlainTextEdit;
            field->setMinimumSize(120, 40);
            layout->addWidget(field);
            CardHighlight::attach(field);
        }
        QVERIFY(showActive(&window));

        // Focus alternates between the two fields: even rounds take fields[0], odd rounds
        // fields[1]. Each field gains the focus three times, so a highlight that works only once,
        // or stays behind after the focus leaves, is caught.
        for (int round = 0; round < 6; ++round) {
            QWidget *focused = fields[round % 2];
            QWidget *other = fields[1 - round % 2];
            focused->setFocus(Qt::TabFocusReason);
            QVERIFY(focused->hasFocus());
            QCOMPARE(middle(focused), yellow);
            QCOMPARE(middle(other), pale);
            // The border must not change with the focus; only the fill does.
            QCOMPARE(leftEdge(focused), skyBlue);
            QCOMPARE(leftEdge(other), skyBlue);
        }
    }

    void cardHighlightKeepsTheFieldsOwnSheet()
    {
        // The field comes with a style sheet of its own, which the highlight has to extend and not
        // replace.
        QLineEdit field;
        field.setStyleSheet(QStringLiteral("QLineEdit { color: #FF0000; }"));
        CardHighlight::attach(&field);
        CardHighlight::attach(&field); // attaching twice changes nothing
        field.resize(120, 30);
        QVERIFY(field.styleSheet().contains(QStringLiteral("#FF0000")));
        // Counts the border colour after two attachments. A second copy of the rules would give 2.
        QCOMPARE(field.styleSheet().count(QStringLiteral("#87CEEB")), 1);
        QCOMPARE(middle(&field), pale);
    }

    // This highlight is a separate widget lying behind the field, visible while the field has the
    // focus. Being a sibling, it does not move with the field by itself and has to be kept in
    // place.
    void frameHighlight()
    {
        QWidget window;
        window.resize(300, 200);
        auto *first = new QLineEdit(&window);
        auto *second = new QLineEdit(&window);
        first->setGeometry(20, 20, 150, 24);
        second->setGeometry(20, 80, 150, 24);
        QWidget *frame = attachFrameHighlight(second, QStringLiteral("effPassword"));
        QVERIFY(frame);
        QCOMPARE(window.findChild<QWidget *>(QStringLiteral("effPassword")), frame);
        // The frame reaches 4 pixels beyond the field on every side: (20, 80) becomes (16, 76),
        // and 150x24 becomes 158x32.
        QCOMPARE(frame->geometry(), QRect(16, 76, 158, 32));
        // Among siblings the order of children is the stacking order, so a lower index is painted
        // first and lies underneath.
        QVERIFY(window.children().indexOf(frame) < window.children().indexOf(second)); // behind the field
        QVERIFY(showActive(&window));
        // Activating the window may already have focused a field, so the starting point is set
        // explicitly.
        first->setFocus();
        QVERIFY(!frame->isVisible());

        for (int round = 0; round < 3; ++round) {
            second->setFocus(Qt::TabFocusReason);
            QVERIFY(frame->isVisible());
            QCOMPARE(pixel(frame, QPoint(frame->width() / 2, frame->height() / 2)), yellow);
            QVERIFY(near(pixel(frame, QPoint(0, 0)), yellow)); // the border starts yellow...
            QVERIFY(near(pixel(frame, QPoint(frame->width() - 1, frame->height() - 1)), Qt::white)); // ...ends white
            first->setFocus(Qt::TabFocusReason);
            QVERIFY(!frame->isVisible());
        }
        // The frame is hidden at this point, since the loop ended with the focus on the other
        // field. It must follow the move all the same, or it would next appear at the old place.
        second->move(40, 120);
        QCOMPARE(frame->geometry(), QRect(36, 116, 158, 32));
    }

    // Enter walks the fields in the order given and goes from the last back to the first. The key
    // must be used up on the way, which the signal spies and the unchanged texts check.
    void enterChainWrapsAndDoesNothingElse()
    {
        QDialog window;
        auto *layout = new QVBoxLayout(&window);
        QLineEdit *fields[4];
        for (QLineEdit *&field : fields) {
            field = new QLineEdit(QStringLiteral("x"));
            layout->addWidget(field);
        }
        auto *button = new QPushButton(QStringLiteral("Salva"));
        layout->addWidget(button);
        QSignalSpy saved(button, &QPushButton::clicked);
        // A line edit passes Return on after its own signal, and a QDialog then clicks its default
        // button. The saved spy stays at 0 only if the chain stops the key before that.
        button->setDefault(true);
        fields[2]->setEnabled(false); // passed over
        installEnterChain({fields[0], fields[1], fields[2], fields[3]});
        QSignalSpy returned(fields[3], &QLineEdit::returnPressed);
        QVERIFY(showActive(&window));

        fields[0]->setFocus();
        QTest::keyClick(fields[0], Qt::Key_Return);
        QVERIFY(fields[1]->hasFocus());
        // The keypad's Enter is a different key code from Return, so both are tried. This step
        // also jumps from fields[1] to fields[3], because fields[2] is disabled.
        QTest::keyClick(fields[1], Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(fields[3]->hasFocus());
        QTest::keyClick(fields[3], Qt::Key_Return);
        QVERIFY(fields[0]->hasFocus());
        QCOMPARE(returned.count(), 0);
        QCOMPARE(saved.count(), 0);
        QVERIFY(window.isVisible());
        for (QLineEdit *field : fields)
            QCOMPARE(field->text(), QStringLiteral("x"));
    }

    void enterMoveToTarget()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *field = new QTextEdit;
        auto *target = new QLineEdit;
        layout->addWidget(field);
        layout->addWidget(target);
        // A QTextEdit takes Return as a new paragraph, so the filter has to act before the editor
        // sees the key.
        installEnterMove(field, target);
        QVERIFY(showActive(&window));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(target->hasFocus());
        QVERIFY(field->toPlainText().isEmpty()); // no new line either
    }

    // The amount column picks the filter: false for digits only, true for digits and the comma. A
    // refused character is dropped alone and the ones around it stay, so "1a 2+3-4" leaves "1234".
    void keyFilters_data()
    {
        QTest::addColumn<bool>("amount");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("digits pass") << false << "0123456789"
                                     << "0123456789";
        QTest::newRow("letter, blank, signs") << false << "1a 2+3-4"
                                              << "1234";
        QTest::newRow("comma refused") << false << "12,5"
                                       << "125";
        QTest::newRow("punctuation and accents") << false << ".;/è€*"
                                                 << "";
        QTest::newRow("amount comma") << true << "12,50"
                                      << "12,50";
        // Minus, blank, point and plus are dropped one by one, leaving 1, 2 and 5. The point is
        // not turned into a comma.
        QTest::newRow("amount refuses point, sign, blank") << true << "-1 2.5+"
                                                           << "125";
        // The letter e is legal in exponent notation, so a filter accepting any number would let
        // it in. Here it is refused in both cases.
        QTest::newRow("amount refuses letters") << true << "e3E"
                                                << "3";
    }
    void keyFilters()
    {
        QFETCH(bool, amount);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QLineEdit field;
        if (amount)
            installAmountFilter(&field);
        else
            installDigitsOnly(&field);
        QVERIFY(showActive(&field));
        typeInto(&field, typed);
        QCOMPARE(field.text(), expected);
    }

    // The digits filter must pass the keys needed for corrections, not just digits. The text goes
    // from "1234" to "134" to "14" with the caret after the 1; Right moves it to the end, and 9
    // gives "149".
    void keyFiltersLetEditingKeysThrough()
    {
        QLineEdit field;
        installDigitsOnly(&field);
        QVERIFY(showActive(&field));
        QTest::keyClicks(&field, QStringLiteral("1234"));
        QTest::keyClick(&field, Qt::Key_Left);
        QTest::keyClick(&field, Qt::Key_Left);
        QTest::keyClick(&field, Qt::Key_Backspace); // removes "2"
        QTest::keyClick(&field, Qt::Key_Delete); // removes "3"
        QTest::keyClick(&field, Qt::Key_Right);
        QTest::keyClicks(&field, QStringLiteral("9"));
        QCOMPARE(field.text(), QStringLiteral("149"));
        // Had Home moved the caret, the 0 would land in front and give "0149".
        QTest::keyClick(&field, Qt::Key_Home); // not among the keys let through
        QTest::keyClicks(&field, QStringLiteral("0"));
        QCOMPARE(field.text(), QStringLiteral("1490"));
    }

    // However the amount field is reached, a person who types 12,50 gets 12,50: the
    // click that brings the focus selects the value, as Enter does, and the keys that
    // move the caret or select act as they do in any field.
    void amountFieldReachedByMouse_data()
    {
        // True puts the caret before the first character, false after the last. Rows without keys
        // skip the second click and type over the selected value.
        QTest::addColumn<bool>("caretAtStart"); // where a second click puts the caret, if keys follow
        QTest::addColumn<QList<QKeyCombination>>("keys");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        using K = QKeyCombination;
        QTest::newRow("one click") << false << QList<K>() << "12,50"
                                   << "12,50";
        QTest::newRow("Ctrl+A") << false << QList<K>{K(Qt::ControlModifier, Qt::Key_A)} << "7"
                                << "7";
        // The caret goes from position 4 to 0, so the 1 lands in front of "0,00". Had the value
        // still been selected, the result would be just "1".
        QTest::newRow("Home") << false << QList<K>{K(Qt::Key_Home)} << "1"
                              << "10,00";
        // The reverse of the row above: from position 0 the caret goes to the end, and the 5 is
        // appended.
        QTest::newRow("End") << true << QList<K>{K(Qt::Key_End)} << "5"
                             << "0,005";
        QTest::newRow("Shift+Home") << false << QList<K>{K(Qt::ShiftModifier, Qt::Key_Home)} << "3"
                                    << "3";
        // Two steps from the end select the last two digits, so typing 50 replaces only the cents.
        QTest::newRow("Shift+Left") << false
                                    << QList<K>{K(Qt::ShiftModifier, Qt::Key_Left), K(Qt::ShiftModifier, Qt::Key_Left)}
                                    << "50"
                                    << "0,50";
        QTest::newRow("Shift+End") << true << QList<K>{K(Qt::ShiftModifier, Qt::Key_End)} << "9"
                                   << "9";
        QTest::newRow("letters stay out") << false << QList<K>{K(Qt::ControlModifier, Qt::Key_A)} << "a1.b"
                                          << "1";
    }
    void amountFieldReachedByMouse()
    {
        QFETCH(bool, caretAtStart);
        QFETCH(QList<QKeyCombination>, keys);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *other = new QLineEdit;
        auto *amount = new QLineEdit(QStringLiteral("0,00"));
        layout->addWidget(other);
        layout->addWidget(amount);
        // The second argument is the field that Enter moves to.
        installAmountFilter(amount, other);
        QVERIFY(showActive(&window));
        other->setFocus();
        clickInto(amount);
        // The first click both brings the focus and selects the whole value, so the next key
        // replaces it.
        QCOMPARE(amount->selectedText(), QStringLiteral("0,00"));
        if (!keys.isEmpty()) {
            // A second click places the caret where it lands, selecting nothing.
            clickInto(amount, QPoint(caretAtStart ? 1 : amount->width() / 2, amount->height() / 2));
            QVERIFY(!amount->hasSelectedText());
            // A click at x = 1 falls before the first digit. One at half the width falls to the
            // right of the short text, which puts the caret after its fourth character.
            QCOMPARE(amount->cursorPosition(), caretAtStart ? 0 : 4);
            for (const QKeyCombination key : keys)
                QTest::keyClick(amount, key.key(), key.keyboardModifiers());
        }
        typeHere(amount, typed);
        QCOMPARE(amount->text(), expected);
    }

    void amountFieldKeepsADragOnTheFirstClick()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *other = new QLineEdit;
        auto *amount = new QLineEdit(QStringLiteral("1500,00"));
        layout->addWidget(other);
        layout->addWidget(amount);
        installAmountFilter(amount, other);
        QVERIFY(showActive(&window));
        other->setFocus();
        // Pressed at the start of the text and dragged over its first digits: what
        // the drag selected stays selected.
        const int y = amount->height() / 2;
        // The caret is moved to position 0 and then 3 just to read its x coordinate there, so the
        // drag ends match the font in use. The press below sets the caret anew.
        amount->setCursorPosition(0);
        const QPoint from(amount->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(), y);
        amount->setCursorPosition(3);
        const QPoint to(amount->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(), y);
        QTest::mousePress(amount, Qt::LeftButton, {}, from);
        QVERIFY(amount->hasFocus());
        // The move has to report the left button as held down, since a line edit extends its
        // selection only then.
        QMouseEvent drag(QEvent::MouseMove, to, amount->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(amount, &drag);
        QTest::mouseRelease(amount, Qt::LeftButton, {}, to);
        // Characters 0 to 3 of "1500,00". Selecting everything on the focusing click must give way
        // to what the user dragged over.
        QCOMPARE(amount->selectedText(), QStringLiteral("150"));
    }

    // insert() bypasses the key events but is still validated, so this covers text that does not
    // come from the keyboard. Here the text is refused as a whole, unlike typing: "12a" leaves
    // nothing, not "12".
    void keyFiltersKeepPastedTextClean()
    {
        QLineEdit digits;
        QLineEdit amount;
        installDigitsOnly(&digits);
        installAmountFilter(&amount);
        digits.insert(QStringLiteral("12a"));
        QCOMPARE(digits.text(), QString());
        digits.insert(QStringLiteral("345"));
        QCOMPARE(digits.text(), QStringLiteral("345"));
        amount.insert(QStringLiteral("12,5"));
        QCOMPARE(amount.text(), QStringLiteral("12,5"));
        // A refused insertion leaves the earlier content untouched.
        amount.insert(QStringLiteral(" €"));
        QCOMPARE(amount.text(), QStringLiteral("12,5"));
    }

    void keyFilterEnterTarget()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *amount = new QLineEdit;
        auto *notes = new QTextEdit;
        layout->addWidget(amount);
        layout->addWidget(notes);
        // With a target given, one filter handles both the allowed characters and Enter. The key
        // is used up, so returnPressed is not emitted.
        installAmountFilter(amount, notes);
        QSignalSpy returned(amount, &QLineEdit::returnPressed);
        QVERIFY(showActive(&window));
        amount->setFocus();
        QTest::keyClick(amount, Qt::Key_Return);
        QVERIFY(notes->hasFocus());
        QCOMPARE(returned.count(), 0);
    }

    void pictureClickLeavesFocusAndHighlight()
    {
        QTemporaryDir dir;
        const QString svg = dir.filePath(QStringLiteral("salva.svg"));
        {
            // The inner block closes the file, and so flushes it, before the picture loads it.
            QFile f(svg);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                    "<rect width='10' height='10' fill='#00FF00'/></svg>");
        }
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *field = new QLineEdit;
        auto *other = new QLineEdit;
        auto *panel = new QWidget;
        auto *panelLayout = new QVBoxLayout(panel);
        auto *picture = new PictureButton;
        picture->setFixedSize(48, 48);
        picture->setPicture(svg);
        panelLayout->addWidget(picture);
        layout->addWidget(field);
        layout->addWidget(other);
        layout->addWidget(panel);
        CardHighlight::attach(field);
        CardHighlight::attach(other);
        QSignalSpy clicked(picture, &PictureButton::clicked);
        // A line edit emits editingFinished when it loses the focus. A count of 0 shows that the
        // click did not take the focus away even for a moment, which hasFocus() afterwards could
        // not tell.
        QSignalSpy left(field, &QLineEdit::editingFinished);
        QVERIFY(showActive(&window));
        QCOMPARE(picture->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(picture->grab().toImage().pixelColor(24, 24), QColor(0x00, 0xFF, 0x00));

        field->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(picture, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QVERIFY(field->hasFocus());
        QCOMPARE(middle(field), yellow);
        QCOMPARE(left.count(), 0);

        // A right click or a release outside the picture is no click.
        QTest::mouseClick(picture, Qt::RightButton);
        QTest::mousePress(picture, Qt::LeftButton);
        // The point (60, 60) is outside the 48x48 picture. The release still goes to the picture,
        // which must check the position before it counts a click.
        QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(60, 60));
        QCOMPARE(clicked.count(), 1);
        QVERIFY(field->hasFocus());
    }

    // The info label has three states: the welcome text at the start and after reset, a hint after
    // a widget that has one, and empty after a background. Other widgets leave it as it is.
    void hoverHints()
    {
        QWidget window;
        window.resize(400, 300);
        auto *panel = new QWidget(&window);
        panel->setGeometry(10, 10, 380, 240);
        auto *picture = new PictureButton(panel);
        picture->setGeometry(10, 10, 48, 48);
        auto *label = new QLabel(QStringLiteral("Nome:"), panel);
        label->setGeometry(100, 10, 80, 20);
        auto *field = new QLineEdit(panel);
        field->setGeometry(100, 40, 80, 20);
        auto *shape = new QLabel(panel); // a background picture without a command
        shape->setGeometry(200, 100, 60, 60);
        auto *panInfo = new QLabel(&window);
        panInfo->setGeometry(10, 260, 380, 30);

        HoverHints hints(panInfo, QStringLiteral("Benvenuti nell'archivio clienti."));
        // The label and the field are registered neither as hint nor as background, so moving over
        // them must change nothing.
        hints.addHint(picture, QStringLiteral("Salva la scheda corrente"));
        hints.addBackground(&window);
        hints.addBackground(panel);
        hints.addBackground(shape);
        window.show();
        QCOMPARE(panInfo->text(), QStringLiteral("Benvenuti nell'archivio clienti."));

        moveOver(label);
        moveOver(field);
        QCOMPARE(panInfo->text(), QStringLiteral("Benvenuti nell'archivio clienti."));
        moveOver(picture);
        QCOMPARE(panInfo->text(), QStringLiteral("Salva la scheda corrente"));
        // Passing from the picture to an unregistered widget keeps the last hint on show.
        moveOver(label);
        QCOMPARE(panInfo->text(), QStringLiteral("Salva la scheda corrente"));
        // A background clears the text; it does not bring back the welcome text.
        moveOver(panel);
        QCOMPARE(panInfo->text(), QString());
        moveOver(picture);
        moveOver(shape);
        QCOMPARE(panInfo->text(), QString());
        moveOver(picture);
        moveOver(&window);
        QCOMPARE(panInfo->text(), QString());
        hints.reset();
        QCOMPARE(panInfo->text(), QStringLiteral("Benvenuti nell'archivio clienti."));
    }

    void companionWindow()
    {
        // Allocated on the heap because runCompanion destroys it at the end of the test. None of
        // its child pointers may be used after that.
        auto *companion = new QDialog;
        Screen::setupCompanion(companion, QSize(473, 579), QStringLiteral(" Informazioni su Cucivo"));
        // Controls are placed after the set-up, in client-area coordinates, as screens do.
        auto *chiudi = new QPushButton(QStringLiteral("Chiudi"), companion);
        chiudi->setGeometry(380, 540, 85, 30);
        auto *hidden = new QLabel(QStringLiteral("nascosta"), companion);
        // Moving a widget to another parent hides it, so the set-up has to show the visible
        // controls again without revealing this one.
        hidden->hide();
        connect(chiudi, &QPushButton::clicked, companion, &QDialog::close);
        QCOMPARE(companion->windowTitle(), QStringLiteral(" Informazioni su Cucivo"));
        QCOMPARE(Screen::clientSize(companion), QSize(473, 579));
        // Equal minimum and maximum sizes make the window impossible to resize.
        QCOMPARE(companion->minimumSize(), companion->maximumSize());
        // Window managers may ignore "title only" hints and draw dead buttons, so the
        // window has no decoration of theirs at all.
        const Qt::WindowFlags flags = companion->windowFlags();
        QVERIFY(flags & Qt::FramelessWindowHint);
        QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
        const QRect screen = companion->screen()->availableGeometry();
        // Integer halves can differ by one pixel, hence the tolerance. Only the horizontal centre
        // is checked.
        QVERIFY(qAbs(companion->geometry().center().x() - screen.center().x()) <= 1);

        companion->show();
        QVERIFY(QTest::qWaitForWindowExposed(companion));
        TitleFrame *frame = TitleFrame::of(companion);
        QVERIFY(frame);
        QWidget *area = frame->clientArea();
        QCOMPARE(area->size(), QSize(473, 579));
        QVERIFY(companion->rect().contains(area->geometry()));
        // The bar above the client area shows the caption and nothing else takes clicks there.
        QWidget *bar = frame->titleBar();
        QVERIFY(bar->geometry().bottom() < area->geometry().top());
        QCOMPARE(bar->width(), 473);
        // childAt gives the topmost child at a point, so the bar's centre is not covered by
        // another widget.
        QCOMPARE(companion->childAt(bar->geometry().center()), bar);
        QCOMPARE(bar->findChildren<QWidget *>().size(), 0);
        // The screen's controls keep their place and visibility inside the client area.
        QCOMPARE(chiudi->parentWidget(), area);
        QCOMPARE(chiudi->geometry(), QRect(380, 540, 85, 30));
        QVERIFY(chiudi->isVisible());
        QCOMPARE(hidden->parentWidget(), area);
        QVERIFY(!hidden->isVisible());
        // The point (400, 550) lies inside the button at (380, 540, 85, 30). It is converted from
        // client area to window coordinates, because the bar shifts the area down.
        QCOMPARE(companion->childAt(area->mapTo(companion, QPoint(400, 550))), chiudi);

        // Dragging the bar moves the window.
        const QPoint before = companion->pos();
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // On a desktop the bar hands the drag to the window manager, which follows the
            // X server's own pointer: the drag is made there, as a hand makes it.
            QVERIFY(QTest::qWaitForWindowExposed(companion));
            const QPoint start = bar->mapToGlobal(QPoint(100, 10));
            xPointer({"mousemove", QString::number(start.x()), QString::number(start.y())});
            xPointer({"mousedown", "1"});
            xPointer({"mousemove", QString::number(start.x() + 30), QString::number(start.y() + 40)});
            xPointer({"mouseup", "1"});
            // The window manager moves the window in its own time, so the position is polled until
            // it matches.
            QTRY_COMPARE(companion->pos(), before + QPoint(30, 40));
        } else {
            // Offscreen there is no window manager to ask: the bar follows the mouse itself.
            QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(100, 10));
            // From (100, 10) to (130, 50) is a step of (30, 40). The global position is worked out
            // while the window is still at its old place.
            QMouseEvent move(QEvent::MouseMove, QPointF(130, 50), bar->mapToGlobal(QPointF(130, 50)), Qt::LeftButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &move);
            // The bar has moved by now, so the same local point is (60, 80) from the press on the
            // screen. The release must not be taken as a further step of the drag.
            QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(130, 50));
            QCOMPARE(companion->pos(), before + QPoint(30, 40));
        }
        companion->hide();

        bool stillOpenAfterEsc = false;
        // The timer fires inside the event loop that runCompanion runs. Esc must leave the window
        // open; the button then closes it, which lets runCompanion return. The lambda may use
        // local variables by reference because this method is still waiting at that point.
        QTimer::singleShot(0, companion, [&] {
            QTest::keyClick(companion, Qt::Key_Escape);
            stillOpenAfterEsc = companion->isVisible();
            chiudi->click();
        });
        // QPointer turns null when its object is deleted, so the check below shows that the dialog
        // is already gone when runCompanion returns, not merely due for deletion.
        QPointer<QDialog> watch(companion);
        Screen::runCompanion(companion);
        QVERIFY(stillOpenAfterEsc);
        QVERIFY(watch.isNull()); // destroyed when it closed
    }

    void runCompanionGivesTheResult()
    {
        auto *companion = new QDialog;
        QTimer::singleShot(0, companion, &QDialog::accept);
        QCOMPARE(Screen::runCompanion(companion), int(QDialog::Accepted));
        auto *selfDeleting = new QDialog;
        // This dialog is also set to delete itself when closed. The result must still come
        // through, and the dialog must not be deleted twice.
        selfDeleting->setAttribute(Qt::WA_DeleteOnClose);
        QTimer::singleShot(0, selfDeleting, &QDialog::reject);
        QCOMPARE(Screen::runCompanion(selfDeleting), int(QDialog::Rejected));
    }

    void workingPanelStaysCentred()
    {
        QWidget window;
        auto *panel = new QWidget(&window);
        panel->setFixedSize(994, 692);
        Screen::setupWorking(&window, panel, QStringLiteral(" Cucivo - Clienti e Servizi"));
        QCOMPARE(window.windowTitle(), QStringLiteral(" Cucivo - Clienti e Servizi"));
        QVERIFY(window.windowState() & Qt::WindowMaximized);
        // The maximised state is taken off so that the sizes set below take effect.
        window.setWindowState(Qt::WindowNoState);
        window.resize(1200, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Computed from the size the window really has, since a window manager may grant a
        // different one from that requested.
        QCOMPARE(panel->geometry(),
                 QRect(QPoint((window.width() - 994) / 2, (window.height() - 692) / 2), QSize(994, 692)));
        window.resize(1400, 800);
        // (1400 - 994) / 2 is 203 and (800 - 692) / 2 is 54.
        QCOMPARE(panel->pos(), QPoint(203, 54));
        // Plain centring would give (-97, -46) here, so negative offsets have to be held at 0.
        window.resize(800, 600); // smaller than the panel: its top-left stays visible
        QCOMPARE(panel->pos(), QPoint(0, 0));
    }

    void gradientPaintsOnlyTheWidget()
    {
        QWidget window;
        window.resize(200, 300);
        auto *child = new QWidget(&window);
        child->setGeometry(50, 100, 100, 100);
        child->setAutoFillBackground(true);
        // Read before the gradient is set, so a change of palette passed down to the child would
        // show up as a different colour.
        const QColor childColour = child->palette().color(QPalette::Window);
        Screen::setGradient(&window, Screen::steelBlue, Qt::white);
        const QImage image = window.grab().toImage();
        const QColor top = image.pixelColor(5, 0);
        const QColor bottom = image.pixelColor(5, 299);
        // Halfway down, the colour must differ from both ends, which rules out a flat fill. Column
        // 5 lies left of the child, which begins at x = 50.
        QVERIFY(!near(image.pixelColor(5, 150), top) && !near(image.pixelColor(5, 150), bottom));
        QVERIFY(near(top, Screen::steelBlue));
        QVERIFY(near(bottom, Qt::white));
        // This point and the next lie near opposite corners of the child, which covers x 50 to 149
        // and y 100 to 199.
        QCOMPARE(image.pixelColor(60, 110), childColour);
        QCOMPARE(image.pixelColor(140, 190), childColour);
    }
    // A frame's look reaches the frame alone: a label inside keeps its own background.
    void styledFrameFillsItselfAlone()
    {
        QWidget window;
        window.resize(120, 120);
        // The window paints itself and its descendants green, so green in the picture means that
        // the frame's own look did not reach that place.
        window.setStyleSheet(QStringLiteral("QWidget { background-color: #00FF00; }"));
        QFrame *frame = Screen::styledFrame(&window, QStringLiteral("shpProva"), QRect(10, 10, 100, 100),
                                            QStringLiteral("#FF0000"), 12, QStringLiteral("2px solid #0000FF"));
        auto *label = new QLabel(QStringLiteral(" "), frame);
        // In window coordinates the label covers 50 to 69 both ways, so the sample at (60, 60)
        // falls on it. Frame rules that applied to children as well would turn that point red.
        label->setGeometry(40, 40, 20, 20);
        QCOMPARE(frame->objectName(), QStringLiteral("shpProva"));
        QCOMPARE(frame->geometry(), QRect(10, 10, 100, 100));
        const QImage image = window.grab().toImage();
        QVERIFY(near(image.pixelColor(30, 60), QColor(0xFF, 0x00, 0x00))); // the fill
        QVERIFY(near(image.pixelColor(10, 60), QColor(0x00, 0x00, 0xFF))); // the border
        // With a radius of 12 the corner pixel lies outside the arc, and the window shows through.
        QVERIFY(near(image.pixelColor(10, 10), QColor(0x00, 0xFF, 0x00))); // a rounded corner
        QVERIFY(near(image.pixelColor(60, 60), QColor(0x00, 0xFF, 0x00))); // the label's own
    }

    void styledFrameWithoutBorderOrCorners()
    {
        QWidget window;
        window.resize(60, 60);
        // With radius and border left out, the fill must reach the very corners, which are sampled
        // at both ends of the diagonal.
        QFrame *frame = Screen::styledFrame(&window, QStringLiteral("shpPiano"), QRect(0, 0, 60, 60),
                                            QStringLiteral("#FF0000"));
        QVERIFY(frame);
        const QImage image = window.grab().toImage();
        QVERIFY(near(image.pixelColor(0, 0), QColor(0xFF, 0x00, 0x00)));
        QVERIFY(near(image.pixelColor(59, 59), QColor(0xFF, 0x00, 0x00)));
    }

    void picturePathsNameTheResources_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("by name") << Screen::picturePath(QStringLiteral("Cucivo_logo")) << ":/pictures/Cucivo_logo.svg";
        // Screen name and control name are joined by an underscore, so the picture files must be
        // named the same way.
        QTest::newRow("by screen and control")
            << Screen::picturePath(QStringLiteral("Clienti"), QStringLiteral("cmdSalva"))
            << ":/pictures/Clienti_cmdSalva.svg";
    }
    void picturePathsNameTheResources()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(path, expected);
        // A correct path is not enough: the picture must also load, so the resources have to be
        // built into this test program.
        QVERIFY(Picture(path).hasPicture());
    }

    void screenFontIsVerdana()
    {
        // family() gives the name asked for, not the font actually found, so this holds even on a
        // machine without Verdana.
        QCOMPARE(Screen::font(12, true).family(), QStringLiteral("Verdana"));
        QCOMPARE(Screen::font(12, true).pointSize(), 12);
        QVERIFY(Screen::font(12, true).bold());
        QVERIFY(!Screen::font(9).bold());
        QCOMPARE(Screen::font(9).pointSize(), 9);
    }
};

// Supplies main() with a QApplication and runs the slots above. The moc include after it is needed
// because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestScreenKit)
#include "tst_screenkit.moc"
