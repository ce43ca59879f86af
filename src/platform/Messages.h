#pragma once
#include <QList>
#include <QString>

class QWidget;

// The five kinds of modal message dialog every screen uses. In tests no dialog is
// shown: each call is logged and answered from a queue.
namespace Messages {
enum class Kind { Information, Warning, Error, Confirmation, Plain };
enum class Answer { Ok, Cancel, Yes, No, Closed };

Answer show(Kind kind, const QString &text, QWidget *parent = nullptr);

inline void information(const QString &text, QWidget *parent = nullptr)
{
    show(Kind::Information, text, parent);
}
inline void warning(const QString &text, QWidget *parent = nullptr)
{
    show(Kind::Warning, text, parent);
}
inline void error(const QString &text, QWidget *parent = nullptr)
{
    show(Kind::Error, text, parent);
}
inline void plain(const QString &text, QWidget *parent = nullptr)
{
    show(Kind::Plain, text, parent);
}
// Yes/No question; only the answer No stops the action, any other way of closing goes on.
inline bool confirm(const QString &text, QWidget *parent = nullptr)
{
    return show(Kind::Confirmation, text, parent) != Answer::No;
}

// Test hook.
struct Entry {
    Kind kind;
    QString text;
};
void setTestMode(bool on); // on: dialogs are recorded, not shown
void queueAnswer(Answer answer); // next answers, in order; default Ok / Yes
QList<Entry> log();
void clearLog();
}
