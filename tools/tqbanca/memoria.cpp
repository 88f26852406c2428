#include "comandi.h"

#include "common/cartella.h"
#include "memory/adattamento.h"
#include "memory/ripasso.h"
#include "state/modglobal.h"

using namespace ModAdattamento;

namespace {
const char UsoMemoria[] = "uso: tqbanca memoria [--cartella DIR] --banca NOME [--ottimizza]\n";

QString Quattro(double v) {
    return QString::number(v, 'f', 4);
}

QString Misurata(const cMisura& m) {
    return QStringLiteral("log loss %1, RMSE %2").arg(Quattro(m.logLoss), Quattro(m.rmse));
}

void StampaAdattamento(const cRisultato& r) {
    if (r.prova.previsioni == 0) {
        Esito() << "adattamento: non fatto, " << r.nota << "\n";
        return;
    }
    Esito() << "adattamento: " << r.quando.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) << ", "
            << qint64(r.ripassi) << " risposte, " << qint64(r.prova.previsioni)
            << " previsioni tenute da parte, " << QString::number(r.millisecondi / 1000.0, 'f', 1) << " s\n"
            << "tenute da parte, predefiniti: " << Misurata(r.provaPredefiniti) << "\n"
            << "tenute da parte, adattati: " << Misurata(r.prova) << "\n"
            << "usati: " << (r.usato ? QStringLiteral("sì") : QStringLiteral("no, ") + r.nota) << "\n";
}
} // namespace

// The memory parameters the review uses for a bank and how well they predict its history; with
// --ottimizza a new fit first.
int Memoria(const QStringList& argomenti) {
    using namespace ModGlobal;
    cOpzioni o;
    if (!o.Leggi(argomenti, {"--cartella", "--banca"}, {"--ottimizza"})) return 1;
    if (!o.Presente("--banca") || !o.parole.isEmpty()) {
        Errori() << UsoMemoria;
        return 1;
    }
    if (!ImpostaCartellaEBanca(o)) return 1;

    QList<cStoria::cRipasso> ripassi;
    qsizetype righe = 0;
    QString errore;
    if (!RipassiDellaStoria(gNomeFile, ripassi, righe, errore)) {
        Errori() << "tqbanca: impossibile leggere lo storico " << cStoria::PercorsoPer(gNomeFile) << ": "
                 << errore << "\n";
        return 1;
    }
    if (o.Presente("--ottimizza")) {
        cRisultato r;
        const bool salvato = Riadatta(gNomeFile, r, errore);
        StampaAdattamento(r);
        if (!salvato) {
            Errori() << "tqbanca: impossibile salvare l'adattamento " << PercorsoPer(gNomeFile) << ": "
                     << errore << "\n";
            return 1;
        }
    }
    const cInUso u = ParametriDellaBanca(gNomeFile, righe);
    if (!o.Presente("--ottimizza") && u.adattamento) StampaAdattamento(*u.adattamento);
    QStringList w;
    for (double x : u.parametri.w)
        w << Quattro(x);
    Esito() << "parametri: " << (u.adattati ? "adattati" : "predefiniti") << "\n"
            << "w: " << w.join(u' ') << "\n"
            << "ritenzione: " << QString::number(u.parametri.ritenzione, 'f', 2) << "\n"
            << "risposte: " << qint64(ripassi.size()) << "\n";
    const cMisura m = Misura(ripassi, u.parametri);
    if (m.previsioni > 0)
        Esito() << "sulla storia: " << Misurata(m) << " (" << qint64(m.previsioni) << " previsioni)\n";
    else
        Esito() << "sulla storia: nessuna risposta da prevedere\n";
    return 0;
}
