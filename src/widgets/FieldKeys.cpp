#include "widgets/FieldKeys.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {
bool isEnterKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

bool canTakeFocus(const QWidget *w)
{
    return w && w->isEnabled() && w->isVisibleTo(w->window()) && w->focusPolicy() != Qt::NoFocus;
}

// One filter per field: Enter moves the focus to `next` and goes no further.
class EnterMove : public QObject
{
public:
    EnterMove(QWidget *field, QList<QPointer<QWidget>> targets)
        : QObject(field)
        , m_targets(std::move(targets))
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && isEnterKey(static_cast<QKeyEvent *>(event))) {
            // Skip fields that cannot take the focus now (disabled or hidden).
            for (const QPointer<QWidget> &target : std::as_const(m_targets)) {
                if (canTakeFocus(target)) {
                    target->setFocus(Qt::TabFocusReason);
                    break;
                }
            }
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QList<QPointer<QWidget>> m_targets;
};

// Keys that only move the caret or select: an amount field lets them act, so a value
// can be selected and typed over however the field was reached.
bool movesOrSelects(const QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return !(key->modifiers() & Qt::AltModifier);
    default:
        return key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Copy);
    }
}

class KeyFilter : public QObject
{
public:
    KeyFilter(QLineEdit *field, QWidget *enterTarget, bool comma)
        : QObject(field)
        , m_field(field)
        , m_enterTarget(enterTarget)
        , m_comma(comma)
    {
        field->installEventFilter(this);
        // Pasting, dropping and input methods do not pass through key presses: the
        // validator keeps them to the same characters.
        const QRegularExpression allowed(comma ? QStringLiteral("[0-9,]*") : QStringLiteral("[0-9]*"));
        field->setValidator(new QRegularExpressionValidator(allowed, field));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_comma && selectsOnClick(event))
            return true;
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        if (m_comma && movesOrSelects(key))
            return false;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_enterTarget) {
                m_enterTarget->setFocus(Qt::TabFocusReason);
                return true;
            }
            return false; // an Enter chain, if any, handles it
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Right:
        // Tab moves between fields; the field itself never sees it.
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return false;
        default:
            break;
        }
        const QString text = key->text();
        if (text.size() == 1) {
            const QChar c = text.at(0);
            if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (m_comma && c == QLatin1Char(',')))
                return false;
        }
        return true;
    }

private:
    // An amount field reached with the mouse selects its value, as it does when
    // reached with Enter, so typing replaces the "0,00". Only the click that brings
    // the focus does so: QLineEdit places the caret on press and release, so the
    // selection is made in place of that release; a drag on that click keeps what it
    // selected, and later clicks place the caret as usual.
    bool selectsOnClick(QEvent *event)
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            m_selectOnRelease = static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
            return false;
        case QEvent::FocusOut:
            m_selectOnRelease = false;
            return false;
        case QEvent::MouseButtonRelease: {
            if (!m_selectOnRelease)
                return false;
            m_selectOnRelease = false;
            if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton || m_field->hasSelectedText())
                return false;
            m_field->selectAll();
            return true;
        }
        default:
            return false;
        }
    }

    QLineEdit *m_field;
    QPointer<QWidget> m_enterTarget;
    bool m_comma;
    bool m_selectOnRelease = false;
};

void installKeyFilter(QLineEdit *field, QWidget *enterTarget, bool comma)
{
    if (field)
        new KeyFilter(field, enterTarget, comma);
}
} // namespace

void installEnterChain(const QList<QWidget *> &chain)
{
    const qsizetype n = chain.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (!chain[i])
            continue;
        // The next fields in chain order, wrapping round, so one that cannot take
        // the focus is passed over.
        QList<QPointer<QWidget>> targets;
        for (qsizetype step = 1; step <= n; ++step)
            targets.append(chain[(i + step) % n]);
        new EnterMove(chain[i], targets);
    }
}

void installEnterMove(QWidget *field, QWidget *target)
{
    if (field && target)
        new EnterMove(field, {QPointer<QWidget>(target)});
}

void installDigitsOnly(QLineEdit *field, QWidget *enterTarget)
{
    installKeyFilter(field, enterTarget, false);
}

void installAmountFilter(QLineEdit *field, QWidget *enterTarget)
{
    installKeyFilter(field, enterTarget, true);
}
