/*
 * Gives input fields two kinds of focus highlight, both driven by event filters that let each
 * event travel on to the field. The card form rewrites the field's own style sheet on focus
 * changes. The frame form leaves the field alone and shows, hides and moves a separate rectangle
 * stacked behind it. The helper objects are owned by the field or by the frame, so nobody has to
 * delete them.
 */
#include "widgets/FocusHighlights.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
// Card highlight: the field's own style sheet switched on focus in and out, so the
// colours follow the focus for line edits, text areas and lists alike.
class CardFocus : public QObject
{
public:
    CardFocus(QWidget *field, const QString &selector)
        : QObject(field)
        , m_baseSheet(field->styleSheet())
        , m_selector(selector)
    {
        setObjectName(QStringLiteral("cucivoCardHighlight"));
        field->installEventFilter(this);
        // The field may already have the focus, in which case no FocusIn would come to colour it.
        paint(field, field->hasFocus());
    }

    void paint(QWidget *field, bool focused)
    {
        const QString fill = focused ? QStringLiteral("#FFFF00") : QStringLiteral("#F0F8FF");
        QString sheet = m_baseSheet;
        if (!sheet.isEmpty())
            sheet += QLatin1Char('\n');
        // The highlight goes last, so it wins over an equally specific rule in the base sheet.
        sheet += QStringLiteral("%1 { background-color: %2; border: 1px solid #87CEEB; }").arg(m_selector, fill);
        field->setStyleSheet(sheet);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            paint(static_cast<QWidget *>(watched), true);
        else if (event->type() == QEvent::FocusOut)
            paint(static_cast<QWidget *>(watched), false);
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_baseSheet;
    QString m_selector;
};

QString selectorFor(QWidget *field)
{
    // A type selector of the field's own kind, so that its scroll bars, viewport and
    // drop-down list keep their normal look.
    if (qobject_cast<QLineEdit *>(field))
        return QStringLiteral("QLineEdit");
    if (qobject_cast<QTextEdit *>(field))
        return QStringLiteral("QTextEdit");
    if (qobject_cast<QPlainTextEdit *>(field))
        return QStringLiteral("QPlainTextEdit");
    if (qobject_cast<QComboBox *>(field))
        return QStringLiteral("QComboBox");
    if (qobject_cast<QAbstractSpinBox *>(field))
        return QStringLiteral("QAbstractSpinBox");
    return QString::fromLatin1(field->metaObject()->className());
}

class FrameRect : public QWidget
{
public:
    explicit FrameRect(QWidget *parent)
        : QWidget(parent)
    {
        // The frame reaches beyond the field, so clicks on its margin must pass through to what
        // lies beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient border(0, 0, width(), height());
        border.setColorAt(0, QColor(0xFF, 0xFF, 0x00));
        border.setColorAt(1, QColor(0xFF, 0xFF, 0xFF));
        painter.fillRect(rect(), border);
        // The inset leaves a 2 px gradient border: a 108 x 34 frame gets a 104 x 30 yellow centre.
        painter.fillRect(rect().adjusted(2, 2, -2, -2), QColor(0xFF, 0xFF, 0x00));
    }
};

class FrameFollower : public QObject
{
public:
    FrameFollower(QWidget *field, QWidget *frame)
        : QObject(frame)
        , m_field(field)
        , m_frame(frame)
    {
        field->installEventFilter(this);
        place();
        frame->setVisible(field->hasFocus());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        // The field's geometry is already the new one when these events arrive, so the frame can
        // be placed from it directly.
        case QEvent::Move:
        case QEvent::Resize:
            place();
            break;
        case QEvent::FocusIn:
            place();
            m_frame->show();
            break;
        case QEvent::FocusOut:
        case QEvent::Hide:
            m_frame->hide();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        // Both widgets share a parent, so their coordinates match: a field at (22, 120) sized 100
        // x 26 gives a frame at (18, 116) sized 108 x 34.
        m_frame->setGeometry(m_field->geometry().adjusted(-4, -4, 4, 4));
        m_frame->stackUnder(m_field);
    }
    QWidget *m_field;
    QWidget *m_frame;
};
} // namespace

namespace CardHighlight {
void attach(QLineEdit *field)
{
    // The cast selects the QWidget overload; without it this function would call itself.
    attach(static_cast<QWidget *>(field));
}

void attach(QWidget *field)
{
    // CardFocus is a named direct child of its field, which marks the field as done. A second one
    // would take the highlighted sheet as its base.
    if (!field || field->findChild<QObject *>(QStringLiteral("cucivoCardHighlight"), Qt::FindDirectChildrenOnly))
        return;
    new CardFocus(field, selectorFor(field));
}
} // namespace CardHighlight

QWidget *attachFrameHighlight(QWidget *field, const QString &name)
{
    if (!field || !field->parentWidget())
        return nullptr;
    auto *frame = new FrameRect(field->parentWidget());
    frame->setObjectName(name);
    frame->hide();
    new FrameFollower(field, frame);
    return frame;
}
