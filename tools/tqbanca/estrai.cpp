#include "comandi.h"

#include "bank/aggiornamento.h"
#include "bank/cdocumento.h"
#include "bank/cquesiti.h"
#include "common/avvisi.h"
#include "common/cartella.h"
#include "common/casuale.h"
#include "common/errore.h"
#include "common/orologio.h"
#include "common/salvataggio.h"
#include "compose/estrazione.h"
#include "print/documentostampa.h"
#include "state/crecordbase.h"
#include "state/concorsi.h"
#include "state/modglobal.h"
#include "stats/esportastatistiche.h"

#include <QDate>
#include <QFileInfo>
#include <QTextDocument>

namespace {
// The draw of estrai and stampa: reads the options, sets the globals and draws gQuesiti as the start
// screen does. False, told on standard error, when it cannot; `avvisi` counts what a window would show.
bool estrazione(const QStringList& argomenti, const char* uso, qsizetype parole, cOpzioni& o,
                cAvvisiSuErrori& avvisi) {
    using namespace ModGlobal;
    if (!o.Leggi(argomenti,
                 {"--cartella", "--banca", "--argomento", "--ordine", "--numero", "--iniziale", "--seme"},
                 {"--risposte-in-ordine"}))
        return false;
    qint64 argomento, ordine, numero, iniziale, seme;
    if (!o.Intero("--argomento", 0, INT32_MIN, INT32_MAX, argomento) ||
        !o.Intero("--ordine", 0, INT32_MIN, INT32_MAX, ordine) ||
        !o.Intero("--numero", 0, INT32_MIN, INT32_MAX, numero) ||
        !o.Intero("--iniziale", 1, INT32_MIN, INT32_MAX, iniziale) ||
        !o.Intero("--seme", 0, 0, 0xFFFFFFFFll, seme))
        return false;
    if (!o.Presente("--banca") || o.parole.size() != parole) {
        Errori() << uso;
        return false;
    }
    if (!ImpostaCartellaEBanca(o)) return false;
    if (o.Presente("--seme")) ModCasuale::FissaSeme(quint32(seme));
    gIDArgomento = qint32(argomento);
    gOrdine = qint32(ordine);
    gNumero = qint32(numero);
    gIDIniziale = qint32(iniziale);
    gDontMixAnswers = o.Presente("--risposte-in-ordine");

    ModAvvisi::Imposta(&avvisi);
    try {
        ModFunzioni::EstraiQuesiti();
    } catch (const cErrore& e) {
        ModAvvisi::Imposta(nullptr);
        Errori() << "tqbanca: estrazione interrotta: " << e.Descrizione() << "\n";
        return false;
    }
    ModAvvisi::Imposta(nullptr);
    return true;
}
} // namespace

int Estrai(const QStringList& argomenti) {
    using namespace ModGlobal;
    cOpzioni o;
    cAvvisiSuErrori avvisi;
    if (!estrazione(
            argomenti,
            "uso: tqbanca estrai [--cartella DIR] --banca NOME [--argomento K] [--ordine M] [--numero N] "
            "[--iniziale G] [--risposte-in-ordine] [--seme S]\n",
            0, o, avvisi))
        return 1;
    for (const auto& q : *gQuesiti)
        Esito() << RigaEstratta(*q) << "\n";
    if (gQuesiti->Count() == 0) Errori() << "Nessun quesito trovato per i filtri impostati!\n";
    return avvisi.quanti == 0 ? 0 : 1;
}

// The test estrai draws with the same options, as a printable PDF with its answer key.
int Stampa(const QStringList& argomenti) {
    using namespace ModGlobal;
    cOpzioni o;
    cAvvisiSuErrori avvisi;
    if (!estrazione(
            argomenti,
            "uso: tqbanca stampa [--cartella DIR] --banca NOME [--argomento K] [--ordine M] [--numero N] "
            "[--iniziale G] [--risposte-in-ordine] [--seme S] FILE.pdf\n",
            1, o, avvisi))
        return 1;
    if (avvisi.quanti > 0) return 1;
    if (gQuesiti->Count() == 0) {
        Errori() << "Nessun quesito trovato per i filtri impostati!\n";
        return 1;
    }
    ModDocumentoStampa::cIntestazione intestazione;
    intestazione.concorso = ModConcorsi::Titolo(gNomeFile);
    const auto argomento = gDocumento ? gDocumento->Argomenti()->SafeItem(gIDArgomento) : nullptr;
    intestazione.argomento = argomento ? argomento->Descrizione : QStringLiteral("TUTTI GLI ARGOMENTI");
    intestazione.data = cOrologio::Oggi();
    const auto documento = ModDocumentoStampa::Test(*gQuesiti, intestazione);
    QString errore;
    if (!ModDocumentoStampa::ScriviPdf(*documento, o.parole[0], errore)) {
        Errori() << "tqbanca: impossibile scrivere " << o.parole[0] << ": " << errore << "\n";
        return 1;
    }
    return 0;
}

int Statistiche(const QStringList& argomenti) {
    cOpzioni o;
    if (!o.Leggi(argomenti, {"--cartella", "--banca"}, {"--csv"})) return 1;
    if (!o.Presente("--banca") || !o.parole.isEmpty()) {
        Errori() << "uso: tqbanca statistiche [--cartella DIR] --banca NOME [--csv]\n";
        return 1;
    }
    if (o.Presente("--csv")) { // the questions' texts beside their records: the bank is read too
        if (!ImpostaCartellaEBanca(o)) return 1;
        QByteArray csv;
        QString errore;
        if (!ModEsportaStatistiche::CsvBanca(csv, errore)) {
            Errori() << "tqbanca: " << errore << "\n";
            return 1;
        }
        Esito() << csv;
        return 0;
    }
    if (!ImpostaCartellaEBanca(o, false)) return 1; // the statistics alone are read
    const QString percorso = PercorsoProgramma(ModGlobal::NomeFileRecordBase());
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly)) {
        Errori() << "tqbanca: impossibile leggere " << percorso << ": " << InItaliano(file.errorString())
                 << "\n";
        return 1;
    }
    qint32 numero = 0;
    for (;;) {
        const QByteArray r = file.read(cRecordSpec::Dimensione);
        if (r.isEmpty()) break;
        const cRecordSpec s = cRecordSpec::DaByte(r);
        Esito() << ++numero << "\t" << s.nVisualizzate << "\t" << s.nTralasciate << "\t" << s.nEsatte << "\t"
                << s.nSbagliate << "\t" << s.bnUltimoEsito << "\n";
    }
    return 0;
}

int Aggiorna(const QStringList& argomenti) {
    cOpzioni o;
    if (!o.Leggi(argomenti, {"--cartella", "--banca"}, {"--statistiche-da-zero"})) return 1;
    if (!o.Presente("--banca") || o.parole.size() != 1) {
        Errori() << "uso: tqbanca aggiorna [--cartella DIR] --banca NOME [--statistiche-da-zero] NUOVA\n";
        return 1;
    }
    if (!ImpostaCartellaEBanca(o, false)) return 1; // a bank not there yet is simply put in place
    ModAggiornamento::cConteggio c;
    QString errore;
    const bool daZero = o.Presente("--statistiche-da-zero");
    if (!ModAggiornamento::AggiornaBanca(PercorsoProgramma(ModGlobal::gNomeFile), o.parole[0], c, errore,
                                         daZero)) {
        Errori() << "tqbanca: aggiornamento non eseguito: " << errore << "\n";
        return 1;
    }
    if (daZero) {
        Esito() << "statistiche azzerate, quesiti nuovi " << qint64(c.nuovi) << "\n";
        return 0;
    }
    Esito() << "statistiche conservate " << qint64(c.conservati) << ", quesiti nuovi " << qint64(c.nuovi)
            << ", quesiti eliminati " << qint64(c.eliminati) << "\n";
    return 0;
}
