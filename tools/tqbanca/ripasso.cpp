#include "comandi.h"

#include "bank/aggiornamento.h"
#include "bank/cdocumento.h"
#include "common/avvisi.h"
#include "common/cartella.h"
#include "common/casuale.h"
#include "common/errore.h"
#include "common/orologio.h"
#include "compose/estrazione.h"
#include "memory/ripasso.h"
#include "state/modglobal.h"

namespace {
const char UsoRipasso[] =
    "uso: tqbanca ripasso [--cartella DIR] --banca NOME [--data AAAA-MM-GG] [--numero N]\n"
    "       [--argomento K] [--risposte-in-ordine] [--seme S] [--stati]\n";

QString Quattro(double v) {
    return QString::number(v, 'f', 4);
}

// Every question seen at least once, rebuilt from the answers: code, key, stability, difficulty,
// last review, reviews, lapses, recall at the end of the day, when it falls due.
void StampaStati(const ModRipasso::cPiano& piano, const cQuesiti& quesiti, const QDate& giorno,
                 const ModFsrs::cParametri& p) {
    for (const auto& q : quesiti) {
        const auto s = piano.Stato(*q);
        if (!s) continue;
        Esito() << QStringList{QString::number(q->Codice),
                               QString::fromLatin1(ChiaveQuesito(*q)),
                               Quattro(s->stabilita),
                               Quattro(s->difficolta),
                               s->ultimo.toLocalTime().toString(Qt::ISODate),
                               QString::number(s->ripassi),
                               QString::number(s->errori),
                               Quattro(*piano.Recupero(*q, giorno)),
                               ModFsrs::Scadenza(*s, p).toLocalTime().toString(Qt::ISODate)}
                       .join(u'\t')
                << "\n";
    }
}
} // namespace

// The daily review of a day, one line a question as estrai prints a draw, with the predicted recall
// as a sixth field (empty for a question never seen); with --stati the rebuilt memory states instead.
int Ripasso(const QStringList& argomenti) {
    using namespace ModGlobal;
    cOpzioni o;
    if (!o.Leggi(argomenti, {"--cartella", "--banca", "--data", "--numero", "--argomento", "--seme"},
                 {"--risposte-in-ordine", "--stati"}))
        return 1;
    qint64 numero, argomento, seme;
    if (!o.Intero("--numero", 0, 0, INT32_MAX, numero) ||
        !o.Intero("--argomento", 0, 0, INT32_MAX, argomento) || !o.Intero("--seme", 0, 0, 0xFFFFFFFFll, seme))
        return 1;
    if (!o.Presente("--banca") || !o.parole.isEmpty()) {
        Errori() << UsoRipasso;
        return 1;
    }
    QDate giorno = cOrologio::Oggi();
    if (!LeggiData(o, "--data", giorno)) return 1;
    if (!ImpostaCartellaEBanca(o)) return 1;

    QList<cStoria::cRipasso> ripassi;
    if (!RipassiDellaBanca(ripassi)) return 1;
    const auto senzaQuesiti = [&](const cDocumento& d) {
        if (d.Quesiti()->Count() > 0) return false;
        Errori() << "tqbanca: la banca " << PercorsoProgramma(gNomeFile) << " non contiene quesiti\n";
        return true;
    };

    if (o.Presente("--stati")) {
        cDocumento documento;
        documento.LoadFromText(PercorsoProgramma(gNomeFile));
        if (senzaQuesiti(documento)) return 1;
        const ModFsrs::cParametri p = ModRipasso::ParametriInUso(ripassi);
        const ModRipasso::cPiano piano(*documento.Quesiti(), ripassi, p);
        StampaStati(piano, *documento.Quesiti(), giorno, p);
        return 0;
    }

    if (o.Presente("--seme")) ModCasuale::FissaSeme(quint32(seme));
    gIDArgomento = qint32(argomento);
    gOrdine = ModFunzioni::OrdineRipasso;
    gNumero = qint32(numero);
    gDontMixAnswers = o.Presente("--risposte-in-ordine");
    cAvvisiSuErrori avvisi;
    ModAvvisi::Imposta(&avvisi);
    struct cFine {
        ~cFine() { ModAvvisi::Imposta(nullptr); }
    } fine;
    try {
        ModRipasso::EstraiRipasso(giorno, ripassi);
    } catch (const cErrore& e) {
        Errori() << "tqbanca: estrazione interrotta: " << e.Descrizione() << "\n";
        return 1;
    }
    if (senzaQuesiti(*gDocumento)) return 1;
    const ModRipasso::cPiano piano(*gQuesiti, ripassi, ModRipasso::ParametriInUso(ripassi));
    for (const auto& q : *gQuesiti) {
        const auto r = piano.Recupero(*q, giorno);
        Esito() << RigaEstratta(*q) << "\t" << (r ? Quattro(*r) : QString()) << "\n";
    }
    if (gQuesiti->Count() == 0) Errori() << "Nessun quesito da ripassare per questa data.\n";
    return avvisi.quanti == 0 ? 0 : 1;
}
