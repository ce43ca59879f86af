/*
 * Builds the launcher's overall help from one ordered list of paragraphs and offers it in two
 * ways: as a single string, and as chapters that point into the list. overall() passes the list
 * from overallParagraphs() to join(), while overallSections() holds no help text, only headings
 * with a first index and a count. A paragraph's position is therefore its only link to its
 * chapter, and whoever adds, removes or moves one must correct the section table as well. Nothing
 * is kept between calls.
 */
#include "shell/HelpTexts.h"

#include "InstallSettings.h"
#include "common/Text.h"

// The break goes between paragraphs only, so n paragraphs get n - 1 breaks: an empty list gives an
// empty string, a single paragraph comes back unchanged, and the 36 of the overall help get 35
// breaks. An empty paragraph is not skipped but leaves two breaks in a row. A paragraph that ended
// in a line break of its own would widen the gap after it.
QString HelpTexts::join(const QStringList &paragraphs)
{
    // Splitting the result at the same constant gives the paragraphs back, as long as none of them
    // contains the break itself.
    return paragraphs.join(Text::paragraphBreak);
}

// Returns 36 paragraphs, index 0 to 35, in reading order: 0 presents the product, 1 to 12 the
// clients, 13 to 19 the agenda, 20 to 30 the appointment file, 31 to 34 installation and access,
// 35 the summary. One list element is one paragraph, however many source lines it takes. The
// pieces of a literal are joined with nothing between them, so a piece that breaks off in
// mid-sentence needs a blank before its closing quote, or two words run together.
QStringList HelpTexts::overallParagraphs()
{
    // Goes into the paragraph on access, index 34. Taken from the constant instead of being typed
    // into the text, so the help follows when the constant changes. The bytes are read as UTF-8,
    // which keeps any accented letters right.
    const QString firstAccess = QString::fromUtf8(InstallSettings::firstAccessPassword);
    // Commas separate the paragraphs, not the plus signs: the one on access is put together from
    // three strings but is a single element and counts once. The group comments follow the
    // chapters except for the last, whose five paragraphs, 31 to 35, overallSections() divides
    // into installation (four) and summary (one). Button names, field names and limits such as the
    // three attached files are plain words here, so a change on a screen does not reach them and
    // has to be made in the text by hand.
    return {
        // The product
        QStringLiteral("Cucivo è il software pensato per le sartorie che gestiscono appuntamenti con clienti "
                       "che ordinano capi su misura o richiedono riparazioni e modifiche. Raccoglie in poche app "
                       "tutto ciò che serve al laboratorio: i dati dei clienti, dall'anagrafica fino alle misure, "
                       "l'archivio degli appuntamenti, i servizi forniti e l'invio tramite WhatsApp di promemoria "
                       "e conferme degli appuntamenti."),
        // Clienti e Servizi
        QStringLiteral("L'app \"Clienti e Servizi\" conserva i dati dei clienti e l'elenco dei servizi forniti a "
                       "ciascuno di loro, ad esempio la confezione di un abito su misura, l'orlo di un pantalone, "
                       "la stretta di una giacca o la sostituzione di una cerniera. I dati di un cliente possono "
                       "essere importati nelle schede degli appuntamenti. L'app funziona anche come una rubrica: "
                       "controlla il codice fiscale, la partita IVA e l'IBAN e invia un'e-mail al cliente "
                       "selezionato."),
        QStringLiteral(
            "Per archiviare una nuova scheda premere Nuovo, compilare i campi e premere Salva. Il "
            "nome, il sesso e il numero di cellulare sono obbligatori. Per modificare una scheda già "
            "archiviata richiamarla con le frecce di scorrimento oppure con la ricerca, cambiare i dati "
            "e premere di nuovo Salva. "
            "Se il codice fiscale o il numero di cellulare di una nuova scheda, anche duplicata, sono già presenti in un'altra "
            "scheda, prima di salvare il programma indica la scheda che li contiene e chiede se salvare comunque: "
            "rispondendo No si torna alla scheda e nulla viene salvato."),
        QStringLiteral("Nella scheda si possono registrare cognome e nome, sesso, età, indirizzo, modalità e "
                       "stato dei pagamenti, numeri di telefono e di cellulare, indirizzo e-mail, codice fiscale e "
                       "partita IVA, IBAN, il sarto incaricato, gli orari preferiti, i capi di interesse, le misure "
                       "del corpo e note libere."),
        QStringLiteral("Quando si scrive qualcosa nel campo \"Questioni in sospeso\" il cliente entra nel "
                       "riepilogo dei clienti con questioni in sospeso, che si apre con il pulsante del triangolo "
                       "giallo. Quando la questione è risolta basta svuotare il campo e salvare la scheda."),
        QStringLiteral("Il pulsante Duplica crea una nuova scheda a partire da quella visualizzata: è comodo "
                       "quando si devono archiviare clienti con dati molto simili, ad esempio i componenti di una "
                       "stessa famiglia."),
        QStringLiteral(
            "La ricerca dei clienti accetta uno o più filtri contemporaneamente: si possono combinare "
            "ad esempio il nome, la città e il sarto incaricato per trovare subito la scheda cercata. "
            "Mentre si scrivono i filtri, i clienti trovati compaiono e si aggiornano da soli al posto dell'immagine, con il "
            "numero delle schede; Cerca mostra poi il riepilogo completo."),
        QStringLiteral("Con Allega file si possono collegare a ogni cliente fino a tre file di qualsiasi tipo, "
                       "come foto, modelli, preventivi o documenti, ciascuno con una breve descrizione. Il "
                       "pulsante Apri mostra il file con il programma associato."),
        QStringLiteral("Accanto ai campi si trovano i pulsanti di controllo del codice fiscale, dell'IBAN e della "
                       "partita IVA; il controllo della partita IVA indica anche l'ufficio provinciale che l'ha "
                       "rilasciata. Il pulsante dell'e-mail apre il programma di posta con il destinatario già "
                       "compilato."),
        QStringLiteral("La finestra Servizi forniti elenca i lavori eseguiti per il cliente. Prima di aprirla la "
                       "scheda del cliente deve essere archiviata oppure richiamata dall'archivio. Il pulsante "
                       "Aggiungi voce registra un nuovo servizio."),
        QStringLiteral("Modifica voce cambia il servizio selezionato nell'elenco. Per ogni servizio si "
                       "registrano la data e l'ora, il tipo di lavoro, il sarto che lo ha eseguito e l'importo "
                       "pagato."),
        QStringLiteral("Il totale degli importi pagati viene calcolato automaticamente e mostrato sotto "
                       "l'elenco. Il pulsante Stampa riepilogo stampa l'elenco dei servizi del cliente."),
        QStringLiteral("La scheda del cliente si può visualizzare in anteprima, stampare o salvare in formato "
                       "PDF. L'intero archivio dei clienti si può esportare in un foglio di Microsoft Excel."),
        // Agenda Appuntamenti
        QStringLiteral("L'app \"Agenda Appuntamenti\" gestisce gli appuntamenti: per ognuno si registrano data e "
                       "ora, giorni di preavviso, servizi richiesti, sarto incaricato, recapiti del cliente, "
                       "modalità di pagamento e note."),
        QStringLiteral("La schermata iniziale dell'agenda mostra gli appuntamenti imminenti e i riepiloghi di un "
                       "giorno o di un mese. I dati si inseriscono nella scheda degli appuntamenti, che si apre "
                       "con il pulsante Inserisci appuntamenti."),
        QStringLiteral("All'apertura dell'agenda un messaggio e un breve suono avvisano se ci sono appuntamenti "
                       "imminenti. L'elenco si può stampare oppure esportare in Excel, dove la griglia mostra "
                       "tutti i dettagli di ogni appuntamento."),
        QStringLiteral("L'agenda è di sola consultazione. Il suo calendario permette di scegliere un giorno o un "
                       "mese di qualsiasi anno; i due pulsanti sotto il calendario mostrano gli appuntamenti del "
                       "giorno o del mese scelto."),
        QStringLiteral("L'elenco degli appuntamenti imminenti tiene conto dei giorni di preavviso di ciascun "
                       "appuntamento: per questo può mostrare anche appuntamenti non ancora vicini, se per essi "
                       "è stato chiesto un preavviso lungo."),
        QStringLiteral("Gli appuntamenti imminenti sono ordinati per data e ora, qualunque sia l'ordine in cui "
                       "sono stati archiviati. Se non ce ne sono l'elenco resta vuoto."),
        QStringLiteral(
            "Per inviare un promemoria con WhatsApp dall'agenda selezionare l'appuntamento "
            "nell'elenco, premere l'icona di WhatsApp, controllare i dati del cliente e premere il "
            "pulsante di invio. "
            "Il pulsante Promemoria di domani elenca gli appuntamenti di domani non ancora assolti, con il cliente e il "
            "cellulare: per ognuno il pulsante Invia apre WhatsApp Web con il promemoria pronto, che parte soltanto "
            "quando lo si invia da WhatsApp. I promemoria già aperti dall'avvio del programma sono segnati come "
            "inviati; gli appuntamenti senza cellulare sono indicati come tali."),
        // Schedario Appuntamenti
        QStringLiteral("L'app \"Schedario Appuntamenti\" archivia e modifica gli appuntamenti, che possono essere "
                       "esportati in Excel in ordine cronologico."),
        QStringLiteral(
            "Per archiviare un appuntamento premere Nuovo, compilare i campi e premere Salva. Sono "
            "necessari la data e l'ora, i giorni di preavviso, il nome del cliente, il numero di "
            "cellulare e i servizi richiesti. I dati del cliente si possono importare dall'archivio "
            "clienti con il pulsante a destra del campo del nome. "
            "Se nella stessa data e alla stessa ora è già fissato un altro appuntamento non assolto, prima di salvare il "
            "programma indica il cliente e i servizi di quell'appuntamento e chiede se salvare comunque: rispondendo "
            "No si torna alla scheda e nulla viene salvato."),
        QStringLiteral("In uno stesso giorno si possono fissare tutti gli appuntamenti che servono. Ogni "
                       "appuntamento conserva data e ora, cliente, recapiti, servizi, sarto, pagamento e note, "
                       "e ha i suoi giorni di preavviso."),
        QStringLiteral("Per gli appuntamenti che si ripetono il pulsante Duplica copia in una nuova scheda tutti "
                       "i dati tranne la data e l'ora, che vanno inserite di nuovo."),
        QStringLiteral("Il pulsante di WhatsApp a destra del numero di cellulare invia al cliente la conferma "
                       "dell'appuntamento archiviato."),
        QStringLiteral("La ricerca avanzata degli appuntamenti accetta più criteri contemporaneamente; l'elenco "
                       "dei risultati si può stampare. Mentre si scrivono i criteri, gli appuntamenti trovati "
                       "compaiono e si aggiornano da soli sotto i campi, con il loro numero."),
        QStringLiteral("Gli appuntamenti imminenti vengono segnalati da un messaggio e da un suono ogni volta che "
                       "si apre l'agenda."),
        QStringLiteral("Quando un appuntamento è stato rispettato spuntare Impegno assolto e salvare la scheda: "
                       "l'appuntamento esce così dall'elenco degli imminenti."),
        QStringLiteral("I pulsanti Assolti, Da assolvere e Scaduti mostrano rispettivamente gli appuntamenti "
                       "assolti, quelli ancora da assolvere e quelli scaduti senza essere stati assolti."),
        QStringLiteral("Per riaprire un appuntamento da uno dei riepiloghi basta un doppio clic sulla voce "
                       "nell'elenco: la scheda si apre, si spunta Impegno assolto e si salva."),
        QStringLiteral("La scheda dell'appuntamento si può visualizzare in anteprima o stampare. Il pulsante "
                       "Esporta archivio esporta tutti gli appuntamenti in un foglio di Excel."),
        // Installation
        QStringLiteral("Ogni app esporta i propri dati in Excel; i file si aprono con qualsiasi programma in "
                       "grado di leggere i file XLS."),
        QStringLiteral("Il programma si può usare in una rete locale, condividendo gli archivi fra più "
                       "postazioni di lavoro."),
        QStringLiteral("Il programma funziona anche da una chiavetta USB. Copiare la cartella del programma è "
                       "anche il modo più rapido per fare una copia di sicurezza di tutti gli archivi."),
        QStringLiteral("L'accesso è protetto da una password che si può cambiare in qualsiasi momento con il "
                       "pulsante Cambia password della schermata di accesso. Per il primo accesso digitare la "
                       "password ")
            + firstAccess + QStringLiteral(" e sceglierne subito una personale."),
        QStringLiteral("Cucivo riunisce in un unico programma, semplice e veloce, l'archivio dei clienti, i "
                       "servizi forniti e l'agenda degli appuntamenti: tutto ciò che serve per organizzare il "
                       "lavoro della sartoria e non dimenticare nessun impegno."),
    };
}

// The whole help as one running text, in list order. The chapter headings are not part of it: they
// exist only in overallSections(), so a caller that wants them has to go through the sections and
// take the paragraphs from overallParagraphs() itself.
QString HelpTexts::overall()
{
    return join(overallParagraphs());
}

// The chapters cover the list from start to end without gap or overlap: each first is the previous
// first plus its count, and the last sum is the size of the list. As it stands: 0 + 1 = 1, 1 + 12
// = 13, 13 + 7 = 20, 20 + 11 = 31, 31 + 4 = 35, 35 + 1 = 36. The numbers are kept by hand, so do
// this sum again after each change to the paragraphs.
QList<HelpTexts::Section> HelpTexts::overallSections()
{
    // A chapter's last index is first + count - 1, for the agenda 13 + 7 - 1 = 19, the paragraph
    // on WhatsApp reminders. A paragraph added after index 5 belongs to the clients: their count
    // becomes 13, and the four chapters below start one later, at 14, 21, 32 and 36. Rewording a
    // paragraph changes nothing here. A count one too high would repeat the next chapter's opening
    // paragraph, and in the last chapter would point past the end of the list.
    return {
        {QStringLiteral("Che cos'è Cucivo"), 0, 1},
        {QStringLiteral("App Clienti e Servizi"), 1, 12},
        {QStringLiteral("App Agenda Appuntamenti"), 13, 7},
        {QStringLiteral("App Schedario Appuntamenti"), 20, 11},
        {QStringLiteral("Installazione, rete e accesso"), 31, 4},
        {QStringLiteral("In sintesi"), 35, 1},
    };
}
