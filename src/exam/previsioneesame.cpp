#include "exam/previsioneesame.h"

#include "bank/cargomento.h"
#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "state/dataesame.h"
#include "state/modglobal.h"

using namespace ModGlobal;

namespace ModEsame {

ModPrevisione::cRegole Regole(const cProfilo& p) {
    ModPrevisione::cRegole r;
    r.quote = p.quote;
    r.esatta = p.esatta;
    r.errata = p.errata;
    r.nonData = p.nonData;
    r.soglia = p.soglia;
    return r;
}

QList<QList<double>> Probabilita(const cDocumento& banca, const ModRipasso::cPiano& piano, const QDateTime& quando) {
    QList<QList<double>> v(banca.Argomenti()->Count());
    for (const auto& q : *banca.Quesiti()) {
        const qint32 a = q->Argomento() ? q->Argomento()->Codice : 0;
        if (a < 1 || a > v.size() || !Valido(*q, banca.NumRisposte())) continue;
        v[a - 1] << ModPrevisione::ProbabilitaEsatta(piano.RecuperoAlle(*q, quando).value_or(-1), banca.NumRisposte());
    }
    return v;
}

cQuadro Quadro(const QDate& oggi, const QDate& esame) {
    cQuadro q;
    q.codice = CodiceConcorso();
    q.oggi = oggi;
    q.esame = esame;
    cDocumento banca;
    banca.LoadFromText(PercorsoProgramma(gNomeFile));
    q.risposte = banca.NumRisposte();
    for (const auto& a : *banca.Argomenti())
        q.argomenti << a->Descrizione;
    q.regole = Regole(Leggi(Disponibili(banca), q.codice));
    QList<cStoria::cRipasso> ripassi;
    QString errore;
    ModRipasso::RipassiDellaBanca(ripassi, errore); // an unreadable store: nothing remembered
    const ModFsrs::cParametri p = ModRipasso::Parametri();
    const ModRipasso::cPiano piano(*banca.Quesiti(), ripassi, p);
    q.oggiPrevisto = ModPrevisione::Prevedi(Probabilita(banca, piano, ModRipasso::FineGiorno(oggi)), q.regole);
    if (q.ConEsame()) {
        q.esamePrevisto =
            ModPrevisione::Prevedi(Probabilita(banca, piano, ModRipasso::FineGiorno(esame)), q.regole);
        q.piano = ModPianoEsame::Calcola(*banca.Quesiti(), ripassi, oggi, esame, p);
    }
    return q;
}

cQuadro Quadro(const QDate& oggi) {
    return Quadro(oggi, ModDataEsame::Leggi(CodiceConcorso()));
}

QString RigaPrevisione(const cQuadro& q) {
    if (!q.ConEsame()) return {};
    const ModPrevisione::cPrevisione& p = q.esamePrevisto;
    return QStringLiteral("All'esame, senza altro studio: %1 punti attesi su %2 (±%3), probabilità di superarlo %4")
        .arg(ModPrevisione::TestoPunti(p.atteso), ModPrevisione::TestoPunti(p.massimo),
             ModPrevisione::TestoPunti(p.deviazione), ModPrevisione::TestoProbabilita(p.superamento));
}

} // namespace ModEsame
