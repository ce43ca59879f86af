#include "platform/Messages.h"

#include "platform/ModalFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>

namespace Messages {
namespace {
bool testMode = false;
QQueue<Answer> answers;
QList<Entry> entries;

// QMessageBox turns Esc and the window's close into a click on No when the only
// buttons are Yes and No; here those ways of leaving must stay distinct from No.
class ConfirmationBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent *e) override { QDialog::closeEvent(e); }
};

QString titleFor(Kind kind)
{
    switch (kind) {
    case Kind::Information:
        return QStringLiteral("Informazione");
    case Kind::Warning:
        return QStringLiteral("Attenzione");
    case Kind::Error:
        return QStringLiteral("Errore");
    case Kind::Confirmation:
        return QStringLiteral("Conferma");
    case Kind::Plain:
        break;
    }
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Cucivo") : name;
}

Answer answerFor(QMessageBox &box)
{
    QAbstractButton *clicked = box.clickedButton();
    if (!clicked)
        return Answer::Closed;
    switch (box.standardButton(clicked)) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Closed;
    }
}
} // namespace

Answer show(Kind kind, const QString &text, QWidget *parent)
{
    if (testMode) {
        entries.append({kind, text});
        if (!answers.isEmpty())
            return answers.dequeue();
        return kind == Kind::Confirmation ? Answer::Yes : Answer::Ok;
    }

    // Always in front of the window it speaks for, also when the caller named none.
    ConfirmationBox box(ModalFrame::ownerFor(parent));
    box.setWindowTitle(titleFor(kind));
    // Messages may carry what the user typed: never let it be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (kind) {
    case Kind::Information:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Kind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Kind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Kind::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case Kind::Plain:
        box.setIcon(QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    if (kind != Kind::Confirmation)
        box.setDefaultButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal); // a message box sets its window kind anew here
    ModalFrame::apply(&box);
    box.exec();
    return answerFor(box);
}

void setTestMode(bool on)
{
    testMode = on;
    answers.clear();
    entries.clear();
}

void queueAnswer(Answer answer)
{
    answers.enqueue(answer);
}

QList<Entry> log()
{
    return entries;
}

void clearLog()
{
    entries.clear();
}
} // namespace Messages
