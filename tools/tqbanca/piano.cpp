#include "comandi.h"

#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "common/orologio.h"
#include "exam/previsioneesame.h"
#include "state/dataesame.h"
#include "state/modglobal.h"

namespace {
const char UsoPiano[] =
    "uso: tqbanca piano [--cartella DIR] --banca NOME [--esame AAAA-MM-GG] [--data AAAA-MM-GG]\n";

QString Quattro(double v) {
    return QString::number(v, 'f', 4);
}

void Riga(const char* nome, const QString& valore) {
    Esito() << nome << "\t" << valore << "\n";
}

void Previsione(const ModPrevisione::cPrevisione& p, const char* suffisso) {
    const QByteArray s(suffisso);
    Riga(("atteso" + s).constData(), Quattro(p.atteso));
    Riga(("deviazione" + s).constData(), Quattro(p.deviazione));
    Riga(("superamento" + s).constData(), Quattro(p.superamento));
}
} // namespace

// The plan toward the exam date and the score to expect, one "name TAB value" line each: the exam date
// (--esame, else the one stored for the competition), the plan's figures while the exam is ahead, the
// exam's maximum and pass mark, the prediction on the exam date and today, the answering rule.
int Piano(const QStringList& argomenti) {
    using namespace ModGlobal;
    cOpzioni o;
    if (!o.Leggi(argomenti, {"--cartella", "--banca", "--esame", "--data"}, {})) return 1;
    if (!o.Presente("--banca") || !o.parole.isEmpty()) {
        Errori() << UsoPiano;
        return 1;
    }
    QDate oggi = cOrologio::Oggi();
    QDate esame;
    if (!LeggiData(o, "--data", oggi) || !LeggiData(o, "--esame", esame)) return 1;
    if (!ImpostaCartellaEBanca(o)) return 1;

    QList<cStoria::cRipasso> ripassi;
    if (!RipassiDellaBanca(ripassi)) return 1;
    if (!esame.isValid()) esame = ModDataEsame::Leggi(ModEsame::CodiceConcorso());
    const ModEsame::cQuadro q = ModEsame::Quadro(oggi, esame);
    if (q.oggiPrevisto.quesiti == 0) {
        Errori() << "tqbanca: la banca " << PercorsoProgramma(gNomeFile)
                 << " non ha quesiti validi per un esame\n";
        return 1;
    }

    Riga("data", oggi.toString(Qt::ISODate));
    Riga("esame", esame.isValid() ? esame.toString(Qt::ISODate) : QString());
    if (q.ConEsame()) {
        Riga("giorni", QString::number(q.piano.giorni));
        Riga("validi", QString::number(q.piano.validi));
        Riga("visti", QString::number(q.piano.visti));
        Riga("nuovi", QString::number(q.piano.nuovi));
        Riga("ripassi", QString::number(q.piano.ripassi));
        Riga("ritmo", Quattro(q.piano.ritmo));
        Riga("copertura", Quattro(q.piano.coperturaPrevista));
    }
    Riga("quesiti", QString::number(q.oggiPrevisto.quesiti));
    Riga("massimo", Quattro(q.oggiPrevisto.massimo));
    Riga("soglia", Quattro(q.oggiPrevisto.soglia));
    if (q.ConEsame()) Previsione(q.esamePrevisto, "");
    Previsione(q.oggiPrevisto, "_oggi");
    Riga("pareggio", Quattro(q.oggiPrevisto.pareggio));
    Riga("regola", ModPrevisione::TestoRegola(q.regole, q.risposte));
    if (esame.isValid() && !q.ConEsame())
        Errori() << "L'esame del " << esame.toString(QStringLiteral("dd/MM/yyyy"))
                 << " è passato: il piano è concluso.\n";
    return 0;
}
