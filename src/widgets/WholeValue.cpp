/*
 * Shrinks a line edit's font in half-point steps until the text fits. The helper object belongs to
 * the field and measures again after each text change or resize.
 */
#include "widgets/WholeValue.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>

namespace {
class WholeValueFit : public QObject
{
public:
    explicit WholeValueFit(QLineEdit *field)
        : QObject(field)
        , m_field(field)
        , m_base(field->font())
    {
        setObjectName(QStringLiteral("cucivoWholeValueFit"));
        connect(field, &QLineEdit::textChanged, this, &WholeValueFit::fit);
        field->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_field && event->type() == QEvent::Resize)
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    // Starts from the remembered base font, not the current one, so the size can grow back as well
    // as shrink.
    void fit()
    {
        // What QLineEdit leaves for the text: its frame, the text margins, two pixels
        // each side and the cursor.
        const int frame = m_field->hasFrame()
            ? m_field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_field)
            : 0;
        const QMargins margins = m_field->textMargins();
        // A field 100 wide with a frame of 1 and no margins leaves 100 - 2 - 4 - 1 = 93 pixels.
        const int room = m_field->width() - 2 * frame - margins.left() - margins.right() - 4 - 1;
        const QString text = m_field->text();
        QFont font = m_base;
        qreal size = m_base.pointSizeF();
        while (size > 7 && QFontMetricsF(font).horizontalAdvance(text) > room) {
            size = std::max<qreal>(7, size - 0.5);
            font.setPointSizeF(size);
        }
        // Setting an equal font would only cause needless change events and layout work.
        if (m_field->font() != font)
            m_field->setFont(font);
    }

    QLineEdit *m_field;
    QFont m_base;
};
} // namespace

void showWholeValue(QLineEdit *field)
{
    // The object name marks a field already served, so a repeated call adds no second helper.
    if (field && !field->findChild<QObject *>(QStringLiteral("cucivoWholeValueFit"), Qt::FindDirectChildrenOnly))
        new WholeValueFit(field);
}
