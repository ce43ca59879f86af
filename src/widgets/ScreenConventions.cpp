#include "widgets/ScreenConventions.h"

#include "widgets/TitleFrame.h"

#include "common/Amount.h"
#include "common/Text.h"

#include <QPushButton>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QLinearGradient>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>

#include <algorithm>

namespace {
bool isEnterKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

bool canTakeFocus(const QWidget *w)
{
    return w && w->isEnabled() && w->isVisibleTo(w->window()) && w->focusPolicy() != Qt::NoFocus;
}

// Companions close only through their own buttons: Esc and the window manager's
// close are refused; close() called by the screen itself still works.
class CompanionGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
                return true;
        } else if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Keeps a fixed-size panel centred in its parent (never pushed off the top-left).
class PanelCentring : public QObject
{
public:
    explicit PanelCentring(QWidget *panel) : QObject(panel), m_panel(panel)
    {
        panel->parentWidget()->installEventFilter(this);
        panel->installEventFilter(this);
        centre();
    }

    void centre()
    {
        QWidget *area = m_panel->parentWidget();
        if (!area)
            return;
        const int x = std::max(0, (area->width() - m_panel->width()) / 2);
        const int y = std::max(0, (area->height() - m_panel->height()) / 2);
        m_panel->move(x, y);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            centre();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_panel;
};

// Paints the gradient under the widget's own painting. A palette brush would be
// inherited by every child that fills its background.
class GradientPainter : public QObject
{
public:
    GradientPainter(QWidget *widget, const QColor &top, const QColor &bottom)
        : QObject(widget), m_top(top), m_bottom(bottom)
    {
        setObjectName(QStringLiteral("cucivoGradient"));
        widget->installEventFilter(this);
    }
    void setColours(const QColor &top, const QColor &bottom)
    {
        m_top = top;
        m_bottom = bottom;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = static_cast<QWidget *>(watched);
            QPainter painter(widget);
            QLinearGradient gradient(0, 0, 0, widget->height());
            gradient.setColorAt(0, m_top);
            gradient.setColorAt(1, m_bottom);
            painter.fillRect(widget->rect(), gradient);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QColor m_top;
    QColor m_bottom;
};

// Card highlight: the field's own style sheet switched on focus in and out, so the
// colours follow the focus for line edits, text areas and lists alike.
class CardFocus : public QObject
{
public:
    CardFocus(QWidget *field, const QString &selector)
        : QObject(field), m_baseSheet(field->styleSheet()), m_selector(selector)
    {
        setObjectName(QStringLiteral("cucivoCardHighlight"));
        field->installEventFilter(this);
        paint(field, field->hasFocus());
    }

    void paint(QWidget *field, bool focused)
    {
        const QString fill = focused ? QStringLiteral("#FFFF00") : QStringLiteral("#F0F8FF");
        QString sheet = m_baseSheet;
        if (!sheet.isEmpty())
            sheet += QLatin1Char('\n');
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
    explicit FrameRect(QWidget *parent) : QWidget(parent)
    {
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
        painter.fillRect(rect().adjusted(2, 2, -2, -2), QColor(0xFF, 0xFF, 0x00));
    }
};

class FrameFollower : public QObject
{
public:
    FrameFollower(QWidget *field, QWidget *frame) : QObject(frame), m_field(field), m_frame(frame)
    {
        field->installEventFilter(this);
        place();
        frame->setVisible(field->hasFocus());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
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
        m_frame->setGeometry(m_field->geometry().adjusted(-4, -4, 4, 4));
        m_frame->stackUnder(m_field);
    }
    QWidget *m_field;
    QWidget *m_frame;
};

// One filter per field: Enter moves the focus to `next` and goes no further.
class EnterMove : public QObject
{
public:
    EnterMove(QWidget *field, QList<QPointer<QWidget>> targets) : QObject(field), m_targets(std::move(targets))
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
        : QObject(field), m_field(field), m_enterTarget(enterTarget), m_comma(comma)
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

namespace Screen {
void applyFormats()
{
    // Italian number forms: decimal separator ",". Dates are written and read by
    // DateRules as "dd/mm/yyyy" with the regional separator, never through the
    // locale's own short format, so only the numbers need the locale.
    QLocale italian(QLocale::Italian, QLocale::Italy);
    italian.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(italian);
}

void setupCompanion(QWidget *window, const QSize &clientSize, const QString &caption, Qt::WindowType type)
{
    if (!window)
        return;
    TitleFrame::install(window, clientSize, type);
    window->setWindowTitle(caption);
    if (!window->findChild<QObject *>(QStringLiteral("cucivoCompanionGuard"), Qt::FindDirectChildrenOnly)) {
        auto *guard = new CompanionGuard(window);
        guard->setObjectName(QStringLiteral("cucivoCompanionGuard"));
        window->installEventFilter(guard);
    }
    centreOn(window, nullptr);
}

QSize clientSize(const QWidget *window)
{
    if (!window)
        return {};
    if (const TitleFrame *frame = TitleFrame::of(window))
        return frame->clientArea()->size();
    return window->size();
}

void centreOn(QWidget *window, QWidget *centreOn)
{
    if (!window)
        return;
    QRect area;
    if (centreOn) {
        QWidget *target = centreOn->window();
        area = target->frameGeometry();
    } else {
        QScreen *screen = window->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            area = screen->availableGeometry();
    }
    if (area.isEmpty())
        return;
    QRect frame(QPoint(0, 0), window->frameGeometry().size().expandedTo(window->size()));
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

void setupWorking(QWidget *window, QWidget *panel, const QString &caption)
{
    if (!window)
        return;
    window->setWindowTitle(caption);
    // Without a window manager nothing maximises the window: start it at full size.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
    if (!panel)
        return;
    if (!panel->parentWidget())
        panel->setParent(window);
    if (panel->minimumSize() != panel->maximumSize())
        panel->setFixedSize(panel->size());
    new PanelCentring(panel);
}

void showWorking(QWidget *window)
{
    if (!window)
        return;
    window->showMaximized();
    window->raise();
    window->activateWindow();
}

void setGradient(QWidget *widget, const QColor &top, const QColor &bottom)
{
    if (!widget)
        return;
    auto *existing = widget->findChild<QObject *>(QStringLiteral("cucivoGradient"), Qt::FindDirectChildrenOnly);
    if (auto *painter = dynamic_cast<GradientPainter *>(existing))
        painter->setColours(top, bottom);
    else
        new GradientPainter(widget, top, bottom);
    widget->setAutoFillBackground(false);
    widget->update();
}

int runCompanion(QDialog *companion)
{
    if (!companion)
        return QDialog::Rejected;
    QPointer<QDialog> guard(companion);
    const int result = companion->exec();
    delete guard.data(); // may already be gone if it deleted itself on close
    return result;
}
} // namespace Screen

namespace CardHighlight {
void attach(QLineEdit *field) { attach(static_cast<QWidget *>(field)); }

void attach(QWidget *field)
{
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

void installDigitsOnly(QLineEdit *field, QWidget *enterTarget) { installKeyFilter(field, enterTarget, false); }

void installAmountFilter(QLineEdit *field, QWidget *enterTarget) { installKeyFilter(field, enterTarget, true); }

const QString unreadableAmountMessage = QStringLiteral(
    "Attenzione: l'importo indicato non è un numero valido. Indicarlo con le cifre e al più una virgola, ad esempio 12,50.");

bool amountUnreadable(const QString &text)
{
    const bool digits = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    double value;
    return digits && !Amount::parse(Text::trimmed(text), &value);
}

void leaveAmountField(QLineEdit *field)
{
    if (field && !amountUnreadable(field->text()))
        field->setText(Amount::normalise(field->text()));
}

HoverHints::HoverHints(QLabel *panInfo, const QString &startText, QObject *parent)
    : QObject(parent), m_panInfo(panInfo), m_startText(startText)
{
    reset();
}

void HoverHints::addHint(QWidget *picture, const QString &hint)
{
    if (!picture)
        return;
    // Never a null text: a null value marks a background.
    m_hints.insert(picture, hint.isNull() ? QStringLiteral("") : hint);
    picture->setMouseTracking(true);
    picture->installEventFilter(this);
    connect(picture, &QObject::destroyed, this, [this](QObject *gone) { m_hints.remove(gone); });
}

void HoverHints::addBackground(QWidget *background)
{
    if (!background)
        return;
    m_hints.insert(background, QString());
    background->setMouseTracking(true);
    background->installEventFilter(this);
    connect(background, &QObject::destroyed, this, [this](QObject *gone) { m_hints.remove(gone); });
}

void HoverHints::reset()
{
    if (m_panInfo)
        m_panInfo->setText(m_startText);
}

bool HoverHints::eventFilter(QObject *watched, QEvent *event)
{
    // Only a real move counts: a window appearing under a resting mouse keeps the
    // starting text.
    if (event->type() == QEvent::MouseMove) {
        const auto it = m_hints.constFind(watched);
        if (it != m_hints.constEnd()) {
            if (m_panInfo)
                m_panInfo->setText(it->isNull() ? QString() : *it);
            // A picture's hint must not be overwritten as the move travels on to
            // the background beneath it.
            if (!it->isNull() && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

namespace {
class WholeValueFit : public QObject
{
public:
    explicit WholeValueFit(QLineEdit *field) : QObject(field), m_field(field), m_base(field->font())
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
    void fit()
    {
        // What QLineEdit leaves for the text: its frame, the text margins, two pixels
        // each side and the cursor.
        const int frame = m_field->hasFrame()
            ? m_field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_field) : 0;
        const QMargins margins = m_field->textMargins();
        const int room = m_field->width() - 2 * frame - margins.left() - margins.right() - 4 - 1;
        const QString text = m_field->text();
        QFont font = m_base;
        qreal size = m_base.pointSizeF();
        while (size > 7 && QFontMetricsF(font).horizontalAdvance(text) > room) {
            size = std::max<qreal>(7, size - 0.5);
            font.setPointSizeF(size);
        }
        if (m_field->font() != font)
            m_field->setFont(font);
    }

    QLineEdit *m_field;
    QFont m_base;
};
} // namespace

namespace Screen {
void showWholeValue(QLineEdit *field)
{
    if (field && !field->findChild<QObject *>(QStringLiteral("cucivoWholeValueFit"), Qt::FindDirectChildrenOnly))
        new WholeValueFit(field);
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &geometry, Qt::Alignment alignment)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    return label;
}
}
