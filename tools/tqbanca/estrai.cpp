#include "comandi.h"

#include "bank/aggiornamento.h"
#include "bank/cquesiti.h"
#include "common/avvisi.h"
#include "common/cartella.h"
#include "common/casuale.h"
#include "common/errore.h"
#include "common/salvataggio.h"
#include "compose/estrazione.h"
#include "state/crecordbase.h"
#include "state/modglobal.h"

#include <QFileInfo>

int Estrai(const QStringList& argomenti) {
    using namespace ModGlobal;
    cOpzioni o;
    if (!o.Leggi(argomenti,
                 {"--cartella", "--banca", "--argomento", "--ordine", "--numero", "--iniziale", "--seme"},
                 {"--risposte-in-ordine"}))
        return 1;
    qint64 argomento, ordine, numero, iniziale, seme;
    if (!o.Intero("--argomento", 0, INT32_MIN, INT32_MAX, argomento) ||
        !o.Intero("--ordine", 0, INT32_MIN, INT32_MAX, ordine) ||
        !o.Intero("--numero", 0, INT32_MIN, INT32_MAX, numero) ||
        !o.Intero("--iniziale", 1, INT32_MIN, INT32_MAX, iniziale) ||
        !o.Intero("--seme", 0, 0, 0xFFFFFFFFll, seme))
        return 1;
    if (!o.Presente("--banca") || !o.parole.isEmpty()) {
        Errori()
            << "uso: tqbanca estrai [--cartella DIR] --banca NOME [--argomento K] [--ordine M] [--numero N] "
               "[--iniziale G] [--risposte-in-ordine] [--seme S]\n";
        return 1;
    }
    if (!ImpostaCartellaEBanca(o)) return 1;
    if (o.Presente("--seme")) ModCasuale::FissaSeme(quint32(seme));
    gIDArgomento = qint32(argomento);
    gOrdine = qint32(ordine);
    gNumero = qint32(numero);
    gIDIniziale = qint32(iniziale);
    gDontMixAnswers = o.Presente("--risposte-in-ordine");

    cAvvisiSuErrori avvisi;
    ModAvvisi::Imposta(&avvisi);
    try {
        ModFunzioni::EstraiQuesiti();
    } catch (const cErrore& e) {
        Errori() << "tqbanca: estrazione interrotta: " << e.Descrizione() << "\n";
        return 1;
    }
    ModAvvisi::Imposta(nullptr);
    for (const auto& q : *gQuesiti)
        Esito() << RigaEstratta(*q) << "\n";
    if (gQuesiti->Count() == 0) Errori() << "Nessun quesito trovato per i filtri impostati!\n";
    return avvisi.quanti == 0 ? 0 : 1;
}

int Statistiche(const QStringList& argomenti) {
    cOpzioni o;
    if (!o.Leggi(argomenti, {"--cartella", "--banca"}, {})) return 1;
    if (!o.Presente("--banca") || !o.parole.isEmpty()) {
        Errori() << "uso: tqbanca statistiche [--cartella DIR] --banca NOME\n";
        return 1;
    }
    if (!ImpostaCartellaEBanca(o, false)) return 1; // the statistics alone are read
    const QString percorso = PercorsoProgramma(ModGlobal::NomeFileRecordBase());
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly)) {
        Errori() << "tqbanca: impossibile leggere " << percorso << ": " << InItaliano(file.errorString()) << "\n";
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
    if (!o.Leggi(argomenti, {"--cartella", "--banca"}, {})) return 1;
    if (!o.Presente("--banca") || o.parole.size() != 1) {
        Errori() << "uso: tqbanca aggiorna [--cartella DIR] --banca NOME NUOVA\n";
        return 1;
    }
    if (!ImpostaCartellaEBanca(o, false)) return 1; // a bank not there yet is simply put in place
    ModAggiornamento::cConteggio c;
    QString errore;
    if (!ModAggiornamento::AggiornaBanca(PercorsoProgramma(ModGlobal::gNomeFile), o.parole[0], c, errore)) {
        Errori() << "tqbanca: aggiornamento non eseguito: " << errore << "\n";
        return 1;
    }
    Esito() << "statistiche conservate " << qint64(c.conservati) << ", quesiti nuovi " << qint64(c.nuovi)
            << ", quesiti eliminati " << qint64(c.eliminati) << "\n";
    return 0;
}
