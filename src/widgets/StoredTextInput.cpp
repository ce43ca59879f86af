#include "widgets/StoredTextInput.h"

#include "archive/Windows1252.h"

#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace {
// A validator may rewrite the text it is given: QLineEdit then shows the rewritten
// text and keeps it for undo, which is what a per-keystroke conversion needs.
class BestFitValidator : public QValidator
{
public:
    BestFitValidator(const QValidator *inner, QObject *parent) : QValidator(parent), m_inner(inner) {}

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
}
