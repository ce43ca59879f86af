/*
 * Builds the appointment form and the window that fills and outputs it. One table, printedRows(),
 * drives both halves: createTemplate() lays out its labels and value names, and fillDocument()
 * later writes a value under each of those names. The card is read through the callbacks in m_card
 * only when the print button is clicked, so the form shows what the card holds at that moment. The
 * derived window then decides in output() what happens to the filled form.
 */
#include "appointments/CardPrint.h"

#include "common/DateRules.h"
#include "common/Text.h"
#include "widgets/Picture.h"
#include "widgets/ItalianFormats.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"

#include <QFrame>
#include <QPushButton>
#include <QShowEvent>

using namespace AppointmentRecord;

namespace {
// Pairs a row of the form with the card field that supplies its value. The row's valueName is the
// key used to write that value, so layout and filling agree as long as both go through this table.
struct PrintedRow {
    Report::CardRow row;
    Field field; // Ora: the hour and minute joined by ":"
};

// The list order is the order in which the rows are handed to the form. The list is built at the
// first call and kept for the whole run, so references to its rows stay valid.
const QList<PrintedRow> &printedRows()
{
    static const QList<PrintedRow> rows = {
        {{QStringLiteral("Data appuntamento:"), QStringLiteral("txtData")}, Data},
        {{QStringLiteral("Ora:"), QStringLiteral("txtOra")}, Ora},
        {{QStringLiteral("Sarto:"), QStringLiteral("txtTipologia")}, Tipologia},
        {{QStringLiteral("Servizi richiesti:"), QStringLiteral("txtCausale")}, Causale},
        {{QStringLiteral("Dettagli:"), QStringLiteral("txtDettagli")}, Dettagli},
        {{QStringLiteral("Cliente:"), QStringLiteral("txtContatto")}, Contatto},
        {{QStringLiteral("Telefono:"), QStringLiteral("txtTel")}, Tel},
        {{QStringLiteral("Cellulare:"), QStringLiteral("txtCel")}, Cel},
        {{QStringLiteral("E-mail:"), QStringLiteral("txtEmail")}, Email},
        {{QStringLiteral("Modalità di pagamento:"), QStringLiteral("txtLuogo")}, Luogo},
        {{QStringLiteral("Importo:"), QStringLiteral("txtImporto")}, Importo},
        {{QStringLiteral("Note:"), QStringLiteral("txtNote")}, Note},
        {{QStringLiteral("Impegno assolto:"), QStringLiteral("txtOttemperata")}, Ottemperata},
    };
    return rows;
}
}

// The form is laid out here but left unfilled. createTemplate() is static, so it can run in the
// initializer list before m_card is set.
AppointmentPrintWindow::AppointmentPrintWindow(const QString &caption, const QString &buttonText,
                                               const QString &picture, QWidget *parent, ShownAppointment card)
    : QDialog(parent)
    , m_repDocumento(createTemplate())
    , m_card(std::move(card))
{
    Screen::applyFormats();
    Screen::setupCompanion(this, QSize(364, 287), caption);
    Screen::setGradient(this, Screen::steelBlue, Qt::white);

    QFrame *panBianco = Screen::styledFrame(this, QStringLiteral("panBianco"), QRect(10, 10, 344, 218),
                                            QStringLiteral("white"), 6, QStringLiteral("1px solid #708090"));
    auto *imgInfo = new Picture(picture, panBianco);
    imgInfo->setObjectName(QStringLiteral("imgInfo"));
    imgInfo->setGeometry(8, 8, 328, 190);
    Screen::styledFrame(panBianco, QStringLiteral("shpSeparatore"), QRect(8, 204, 328, 4), QStringLiteral("#B0C4DE"));

    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    btnAnnulla->setGeometry(10, 243, 130, 32);
    btnStampa = new QPushButton(buttonText, this);
    btnStampa->setObjectName(QStringLiteral("btnStampa"));
    btnStampa->setGeometry(224, 243, 130, 32);
    btnStampa->setDefault(true);

    connect(btnStampa, &QPushButton::clicked, this, &AppointmentPrintWindow::btnStampaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &AppointmentPrintWindow::btnAnnullaClick);
    Screen::centreOn(this, parent);
}

ReportTemplate AppointmentPrintWindow::createTemplate()
{
    QList<Report::CardRow> rows;
    for (const PrintedRow &r : printedRows())
        rows.append(r.row);
    return Report::cardForm(QStringLiteral("Scheda Appuntamento"), QStringLiteral("SCHEDA APPUNTAMENTO"), rows, 76);
}

void AppointmentPrintWindow::showEvent(QShowEvent *event)
{
    // The card may have moved since this window was made.
    Screen::centreOn(this, parentWidget());
    QDialog::showEvent(event);
}

// Can be called repeatedly: each call writes every row again, blank values included, so nothing
// from an earlier fill remains.
void AppointmentPrintWindow::fillDocument()
{
    m_repDocumento.setOrientation(QPageLayout::Portrait);
    // Without a card reader every text is taken as empty and the callback is never called.
    const bool shown = bool(m_card.fieldText);
    auto text = [&](Field field) { return shown ? Text::trimmed(m_card.fieldText(field)) : QString(); };
    // Two rows are not plain copies of a field. Ora joins hour and minute, so "09" and "30" give
    // "09:30", and with both empty a lone ":" is printed. Ottemperata comes from the checkbox, and
    // counts as not done when no doneTicked callback was given.
    for (const PrintedRow &r : printedRows()) {
        QString value;
        if (r.field == Ora)
            value = text(OreApp) + QLatin1Char(':') + text(MinutiApp);
        else if (r.field == Ottemperata)
            value = m_card.doneTicked && m_card.doneTicked() ? AppointmentRecord::done : AppointmentRecord::notDone;
        else
            value = text(r.field);
        m_repDocumento.setText(r.row.valueName, value);
    }
    m_repDocumento.setText(QStringLiteral("txtCalce"), DateRules::printStamp());
    // The subject is the same trimmed Contatto text that the client row prints.
    m_repDocumento.setSubject(text(Contatto));
}

// Filling must come before output(), which works on the filled form. output() returns nothing, so
// the window is accepted whatever the outcome of the printing or preview.
void AppointmentPrintWindow::btnStampaClick()
{
    fillDocument();
    output();
    accept();
}

void AppointmentPrintWindow::btnAnnullaClick()
{
    reject();
}
