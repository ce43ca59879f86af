#include "widgets/StoredTextInput.h"

#include "archive/Windows1252.h"

#include <QLineEdit>
#include <QPointer>
#include <QValidator>

#include <optional>

namespace {
// A validator may rewrite the text it is given: QLineEdit then shows the rewritten
// text and keeps it for undo, which is what a per-keystroke conversion needs.
class BestFitValidator : public QValidator
{
public:
    BestFitValidator(const QValidator *inner, QObject *parent)
        : QValidator(parent)
        , m_inner(inner)
    {
    }

    State validate(QString &input, int &pos) const override
    {
        // Fitted first, so the earlier validator judges the text that will be stored.
        const QString result = StoredTextInput::fitted(input);
        if (result != input) {
            // The cursor stays after the same character: only surrogate pairs shrink.
            const int clamped = qBound(0, pos, int(input.size()));
            pos = int(StoredTextInput::fitted(QStringView(input).first(clamped)).size());
            input = result;
        }
        return m_inner ? m_inner->validate(input, pos) : Acceptable;
    }

    void fixup(QString &input) const override
    {
        input = StoredTextInput::fitted(input);
        if (m_inner)
            m_inner->fixup(input);
    }

private:
    QPointer<const QValidator> m_inner;
};

// QLineEdit tells the user's edits (textEdited, then textChanged with the same
// text) from the program's (textChanged alone). A rewrite by a handler of the
// user's edit (a trim as the user types) comes between the two and counts as the
// program's; such handlers put the caret back themselves, and the user's
// textChanged that follows it changes nothing.
class StartWhenSet : public QObject
{
public:
    explicit StartWhenSet(QLineEdit *field)
        : QObject(field)
        , m_field(field)
    {
        setObjectName(QStringLiteral("cucivoStartWhenSet"));
        connect(field, &QLineEdit::textEdited, this, [this](const QString &text) { m_edited = text; });
        connect(field, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (m_edited && *m_edited == text)
                m_edited.reset();
            else
                m_field->setCursorPosition(0);
        });
    }

private:
    QLineEdit *m_field;
    std::optional<QString> m_edited;
};
} // namespace

QString StoredTextInput::fitted(QStringView text)
{
    return Windows1252::decode(Windows1252::encode(text));
}

void StoredTextInput::install(QLineEdit *field)
{
    if (!field || dynamic_cast<const BestFitValidator *>(field->validator()))
        return;
    field->setValidator(new BestFitValidator(field->validator(), field));
    FieldText::showStartWhenSet(field);
}

void FieldText::showStartWhenSet(QLineEdit *field)
{
    if (field && !field->findChild<QObject *>(QStringLiteral("cucivoStartWhenSet"), Qt::FindDirectChildrenOnly))
        new StartWhenSet(field);
}
