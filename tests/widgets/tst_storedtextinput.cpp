#include "widgets/StoredTextInput.h"

#include "archive/TextField.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QtTest>

namespace {
// QTest::keyClicks knows only ASCII: one key event per character (a surrogate pair is
// one character), as a keyboard or an input method delivers them.
void typeText(QWidget *field, const QString &text)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.mid(i, n));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text.mid(i, n));
        QApplication::sendEvent(field, &release);
        i += n;
    }
}
} // namespace

class TestStoredTextInput : public QObject
{
    Q_OBJECT
private slots:
    void typedAndPasted_data();
    void typedAndPasted();
    void pasteKeepsCursorAfterTheInsertedText();
    void shownIsWhatTheFieldStores();
    void maximumLengthStays();
    void undoAndEarlierValidator();
    void programTextShowsItsBeginning();
};

void TestStoredTextInput::typedAndPasted_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::newRow("code page letters stay") << QStringLiteral("Müller àèéìòù €") << QStringLiteral("Müller àèéìòù €");
    QTest::newRow("best fit") << QStringLiteral("Łódź Ħ ā—") << QStringLiteral("Lódz H a—");
    QTest::newRow("greek, han, emoji") << QStringLiteral("Ζήνων 李 😀 Müller") << QStringLiteral("????? ? ? Müller");
    QTest::newRow("town") << QStringLiteral("Αθήνα") << QStringLiteral("?????");
    QTest::newRow("e-mail") << QStringLiteral("zenone@例え.jp") << QStringLiteral("zenone@??.jp");
    QTest::newRow("dashes and spaces") << QStringLiteral("a\u2212b\u2003c") << QStringLiteral("a-b c");
}

void TestStoredTextInput::typedAndPasted()
{
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QCOMPARE(StoredTextInput::fitted(input), shown);

    QLineEdit typed;
    StoredTextInput::install(&typed);
    typeText(&typed, input);
    QCOMPARE(typed.text(), shown);

    QLineEdit pasted;
    StoredTextInput::install(&pasted);
    QApplication::clipboard()->setText(input);
    pasted.paste();
    QCOMPARE(pasted.text(), shown);
    QCOMPARE(pasted.cursorPosition(), shown.size());
}

void TestStoredTextInput::pasteKeepsCursorAfterTheInsertedText()
{
    QLineEdit field;
    StoredTextInput::install(&field);
    field.setText(QStringLiteral("Rossi Mario李")); // text set by a screen is fitted too
    QCOMPARE(field.text(), QStringLiteral("Rossi Mario?"));
    field.setText(QStringLiteral("Rossi Mario"));
    field.setCursorPosition(5);
    QApplication::clipboard()->setText(QStringLiteral("😀李ł"));
    field.paste();
    QCOMPARE(field.text(), QStringLiteral("Rossi??l Mario"));
    QCOMPARE(field.cursorPosition(), 8);
    typeText(&field, QStringLiteral("😀x"));
    QCOMPARE(field.text(), QStringLiteral("Rossi??l?x Mario"));
    QCOMPARE(field.cursorPosition(), 10);
}

// What the field shows is what a text field of the archive gives back after storing it.
void TestStoredTextInput::shownIsWhatTheFieldStores()
{
    QLineEdit field;
    field.setMaxLength(40);
    StoredTextInput::install(&field);
    QApplication::clipboard()->setText(QStringLiteral("Ζήνων 李 😀 Müller Łukasz ǅ ﬁ ½"));
    field.paste();
    QByteArray stored(41, '\0');
    TextField::store(stored.data(), 40, field.text());
    QCOMPARE(TextField::load(stored.constData(), 40), field.text());
}

void TestStoredTextInput::maximumLengthStays()
{
    QLineEdit field;
    field.setMaxLength(5);
    StoredTextInput::install(&field);
    typeText(&field, QStringLiteral("😀😀😀😀😀😀😀"));
    QCOMPARE(field.text(), QStringLiteral("?????"));
    QCOMPARE(field.maxLength(), 5);
}

void TestStoredTextInput::undoAndEarlierValidator()
{
    QLineEdit field;
    field.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9a-z?]*")), &field));
    StoredTextInput::install(&field);
    StoredTextInput::install(&field); // once is enough; twice changes nothing
    typeText(&field, QStringLiteral("aB1李"));
    QCOMPARE(field.text(), QStringLiteral("a1?"));
    // A rewritten insertion starts a new undo history; plain typing stays undoable.
    typeText(&field, QStringLiteral("z"));
    QVERIFY(field.isUndoAvailable());
    field.undo();
    QCOMPARE(field.text(), QStringLiteral("a1?"));
}

// A text the program sets puts the caret at its start, so a long value shows its
// beginning; typing, and a rule that rewrites the text as the user types and puts
// the caret back, keep the caret where the user is.
void TestStoredTextInput::programTextShowsItsBeginning()
{
    const QString name = QStringLiteral("Nome Lunghissimo Oltre Trenta Caratteri Xyz");
    QLineEdit field;
    field.resize(120, 26);
    StoredTextInput::install(&field);
    QObject::connect(&field, &QLineEdit::textEdited, &field, [&field] {
        const QString typed = field.text();
        const QString ruled = typed.trimmed();
        if (ruled == typed)
            return;
        const int caret = qMin(field.cursorPosition(), int(ruled.size()));
        field.setText(ruled);
        field.setCursorPosition(caret);
    });
    field.setText(name);
    QCOMPARE(field.cursorPosition(), 0);
    field.show();
    QApplication::setActiveWindow(&field);
    QVERIFY(QTest::qWaitForWindowActive(&field));
    field.grab();
    QVERIFY(field.inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < 10);

    QTest::keyClick(&field, Qt::Key_End);
    typeText(&field, QStringLiteral("J "));
    QCOMPARE(field.text(), name + QStringLiteral("J"));
    QCOMPARE(field.cursorPosition(), int(name.size()) + 1);
    typeText(&field, QStringLiteral("r"));
    QCOMPARE(field.text(), name + QStringLiteral("Jr"));
    QTest::keyClick(&field, Qt::Key_Left);
    typeText(&field, QStringLiteral("李"));
    QCOMPARE(field.text(), name + QStringLiteral("J?r"));
    QCOMPARE(field.cursorPosition(), int(name.size()) + 2);

    field.setText(QStringLiteral("Altro ") + name); // set while the user is in the field
    QCOMPARE(field.cursorPosition(), 0);
}

QTEST_MAIN(TestStoredTextInput)
#include "tst_storedtextinput.moc"
