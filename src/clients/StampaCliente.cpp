/*
 * Prints one client card as a form, from texts handed over at construction rather than read from
 * the archive. A single table of labels and item names both lays out the template and tells the
 * fill where each text goes. Pressing the print button fills the template, prints it and closes
 * the window; cancelling only closes it.
 */
#include "clients/StampaCliente.h"

#include "common/DateRules.h"
#include "widgets/Picture.h"
#include "widgets/ItalianFormats.h"
#include "widgets/ScreenKit.h"
#include "widgets/ScreenWindow.h"
#include "common/Text.h"
#include "platform/Printing.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {
// The thirty visible fields of the client record, in record order, with their printed labels.
const QList<Report::CardRow> &cardRows()
{
    // The position in this list is the link to the card: row k receives text k, so the third text
    // goes to txtEta. Inserting or moving a row without the same change in the caller's texts
    // would print values under the wrong labels. The list is built on the first call and lives
    // until the program ends, so the returned reference stays valid.
    static const QList<Report::CardRow> rows = {
        {QStringLiteral("Cognome e nome:"), QStringLiteral("txtNome")},
        {QStringLiteral("Sesso:"), QStringLiteral("txtSesso")},
        {QStringLiteral("Età:"), QStringLiteral("txtEta")},
        {QStringLiteral("Taglia:"), QStringLiteral("txtTaglia")},
        {QStringLiteral("Indirizzo:"), QStringLiteral("txtIndirizzo")},
        {QStringLiteral("Città:"), QStringLiteral("txtCitta")},
        {QStringLiteral("Provincia:"), QStringLiteral("txtProv")},
        {QStringLiteral("CAP:"), QStringLiteral("txtCap")},
        {QStringLiteral("Altezza:"), QStringLiteral("txtAltezza")},
        {QStringLiteral("Peso:"), QStringLiteral("txtPeso")},
        {QStringLiteral("Corporatura:"), QStringLiteral("txtCorporatura")},
        {QStringLiteral("Torace:"), QStringLiteral("txtTorace")},
        {QStringLiteral("Vita:"), QStringLiteral("txtVita")},
        {QStringLiteral("Fianchi:"), QStringLiteral("txtFianchi")},
        {QStringLiteral("Collo:"), QStringLiteral("txtCollo")},
        {QStringLiteral("E-mail:"), QStringLiteral("txtEmail")},
        {QStringLiteral("Telefono:"), QStringLiteral("txtTel")},
        {QStringLiteral("Cellulare:"), QStringLiteral("txtCel")},
        {QStringLiteral("Questioni in sospeso:"), QStringLiteral("txtQuestioni")},
        {QStringLiteral("IBAN:"), QStringLiteral("txtIban")},
        {QStringLiteral("Codice fiscale:"), QStringLiteral("txtCodFisc")},
        {QStringLiteral("Partita IVA:"), QStringLiteral("txtPartitaIva")},
        {QStringLiteral("Lunghezza braccia e gambe:"), QStringLiteral("txtBraccia")},
        {QStringLiteral("Altre misure:"), QStringLiteral("txtMisure")},
        {QStringLiteral("Sarto assegnato:"), QStringLiteral("txtSarto")},
        {QStringLiteral("Orari preferiti:"), QStringLiteral("txtOrari")},
        {QStringLiteral("Modalità di pagamento:"), QStringLiteral("txtModalita")},
        {QStringLiteral("Stato pagamenti:"), QStringLiteral("txtStato")},
        {QStringLiteral("Abiti di interesse:"), QStringLiteral("txtAbiti")},
        {QStringLiteral("Note:"), QStringLiteral("txtNote")},
    };
    return rows;
}
}

// createTemplate is static, so it can run in the initialiser list, before the window has any
// content.
TfrmStampaCliente::TfrmStampaCliente(QWidget *parent)
    : QDialog(parent)
    , m_repDocumento(createTemplate())
{
    setObjectName(QStringLiteral("frmStampaCliente"));
    Screen::applyFormats();
    Screen::setupCompanion(this, QSize(363, 287), QStringLiteral(" Stampa scheda"));
    Screen::setGradient(this, Screen::steelBlue, Qt::white);

    QFrame *panBianco = Screen::styledFrame(this, QStringLiteral("panBianco"), QRect(10, 10, 343, 218),
                                            QStringLiteral("white"), 6, QStringLiteral("1px solid #708090"));
    auto *imgInfo = new Picture(Screen::picturePath(QStringLiteral("StampaCliente_imgInfo")), panBianco);
    imgInfo->setObjectName(QStringLiteral("imgInfo"));
    imgInfo->setGeometry(8, 8, 327, 202);

    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    btnAnnulla->setGeometry(10, 243, 110, 32);
    btnStampa = new QPushButton(QStringLiteral("Stampa"), this);
    btnStampa->setObjectName(QStringLiteral("btnStampa"));
    btnStampa->setGeometry(243, 243, 110, 32);
    // Enter prints when no other button has the focus.
    btnStampa->setDefault(true);

    connect(btnStampa, &QPushButton::clicked, this, &TfrmStampaCliente::btnStampaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmStampaCliente::btnAnnullaClick);
    Screen::centreOn(this, parent);
}

// A delegating constructor can't initialise members as well, hence the assignment in the body.
// Through the other constructor the list of texts stays empty and each row of the form prints
// blank.
TfrmStampaCliente::TfrmStampaCliente(QWidget *parent, QStringList cardTexts)
    : TfrmStampaCliente(parent)
{
    m_cardTexts = std::move(cardTexts);
}

ReportTemplate TfrmStampaCliente::createTemplate()
{
    // Built from the same rows that fillDocument walks, so the item names it writes to are the
    // ones given to the form here.
    return Report::cardForm(QStringLiteral("Scheda Cliente"), QStringLiteral("SCHEDA INFORMATIVA CLIENTE"), cardRows(),
                            158);
}

// Spontaneous shows are not filtered out, so a window restored from minimised is centred again
// too.
void TfrmStampaCliente::showEvent(QShowEvent *event)
{
    // The card may have moved since this screen was made.
    Screen::centreOn(this, parentWidget());
    QDialog::showEvent(event);
}

// Can be called repeatedly: each call writes all the rows, the footer and the subject again, so no
// text from an earlier fill remains in them.
void TfrmStampaCliente::fillDocument()
{
    m_repDocumento.setOrientation(QPageLayout::Portrait);
    const QList<Report::CardRow> &rows = cardRows();
    // The loop follows the rows, not the texts. QStringList::value gives an empty string past the
    // end, so with 28 texts rows 28 and 29 are blanked, and texts beyond the last row are ignored.
    for (int k = 0; k < rows.size(); ++k)
        m_repDocumento.setText(rows[k].valueName, Text::trimmed(m_cardTexts.value(k)));
    // The stamp is taken at each fill, so it tells when the form was printed, not when the window
    // was opened.
    m_repDocumento.setText(QStringLiteral("txtCalce"), DateRules::printStamp());
    // Text 0 is the client's name, the first row of the form; with no texts the subject is empty.
    m_repDocumento.setSubject(Text::trimmed(m_cardTexts.value(0)));
}

// The fill has to come first, since until then the template holds only the bare form. The filled
// template stays available through repDocumento after the window closes.
void TfrmStampaCliente::btnStampaClick()
{
    fillDocument();
    Printing::print(m_repDocumento, this);
    close();
}

// Leaves the template untouched: it is still bare, or as the last fill left it.
void TfrmStampaCliente::btnAnnullaClick()
{
    close();
}
