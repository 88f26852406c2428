/*
 * Builds exam predictions for the bank in use from its recorded reviews. Each entry point loads
 * the bank from the program folder, reads every stored review, and builds a recall plan with the
 * kept parameters. That plan is turned into per-topic probabilities of a right answer at a chosen
 * moment, which go with the profile's rules to ModPrevisione::Prevedi. Quadro does this for today
 * and the exam date and adds the study plan. Andamento replays it week by week with only the
 * reviews made by then, Confronti pairs stored predictions with finished exams, and
 * RegistraPrevisto writes a prediction beside an exam row.
 */
#include "exam/previsioneesame.h"

#include "bank/cargomento.h"
#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "common/orologio.h"
#include "state/dataesame.h"
#include "state/modglobal.h"

#include <QFileInfo>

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

QList<QList<double>> Probabilita(const cDocumento& banca, const ModRipasso::cPiano& piano,
                                 const QDateTime& quando) {
    // Topic code a lands in v[a - 1]. A question with no topic (code 0), with a code past the
    // topic count, or not valid for the bank's answer count is dropped: with 3 topics, a topic-3
    // question goes to v[2] and a topic-4 one to none.
    QList<QList<double>> v(banca.Argomenti()->Count());
    for (const auto& q : *banca.Quesiti()) {
        const qint32 a = q->Argomento() ? q->Argomento()->Codice : 0;
        if (a < 1 || a > v.size() || !Valido(*q, banca.NumRisposte())) continue;
        // A question with no recall at `quando` passes -1, which ProbabilitaEsatta is given as the
        // chance case the header names.
        v[a - 1] << ModPrevisione::ProbabilitaEsatta(piano.RecuperoAlle(*q, quando).value_or(-1),
                                                     banca.NumRisposte());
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
    // The rules come from the profile stored for this competition among those Disponibili finds in
    // the bank.
    q.regole = Regole(Leggi(Disponibili(banca), q.codice));
    QList<cStoria::cRipasso> ripassi;
    QString errore;
    ModRipasso::RipassiDellaBanca(ripassi, errore); // an unreadable store: nothing remembered
    const ModFsrs::cParametri p = ModRipasso::ParametriTenuti();
    const ModRipasso::cPiano piano(*banca.Quesiti(), ripassi, p);
    // Predicted at the end of today, when all of today's reviews already count.
    q.oggiPrevisto =
        ModPrevisione::Prevedi(Probabilita(banca, piano, ModRipasso::FineGiorno(oggi)), q.regole);
    // Only with a valid exam date not before today; otherwise esamePrevisto and piano keep their
    // defaults.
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

QList<cSettimana> Andamento(const QDate& oggi, const QDate& esame, qint32 settimane) {
    QList<cSettimana> v;
    cDocumento banca;
    banca.LoadFromText(PercorsoProgramma(gNomeFile));
    QList<cStoria::cRipasso> ripassi;
    QString errore;
    // Unlike Quadro, an unreadable review store or a bank with no questions yields no weeks at
    // all.
    if (!ModRipasso::RipassiDellaBanca(ripassi, errore) || banca.Quesiti()->Count() == 0) return v;
    const ModPrevisione::cRegole regole = Regole(Leggi(Disponibili(banca), CodiceConcorso()));
    const ModFsrs::cParametri p = ModRipasso::ParametriTenuti();
    // k counts down so the oldest week comes first: settimane = 4 gives oggi - 21, - 14, - 7 and
    // oggi itself.
    for (qint32 k = settimane - 1; k >= 0; --k) {
        const QDate giorno = oggi.addDays(-7 * k);
        const qint64 fine = ModRipasso::FineGiorno(giorno).toMSecsSinceEpoch();
        QList<cStoria::cRipasso> finoAllora;
        // Only the reviews made before the end of that week's day, compared as milliseconds since
        // the epoch.
        for (const auto& r : ripassi)
            if (r.ora < fine) finoAllora << r;
        const ModRipasso::cPiano piano(*banca.Quesiti(), finoAllora, p);
        // Predicted for the exam when a date is set and not yet past at that week; otherwise for
        // the week's own day.
        const QDate quando = esame.isValid() && esame >= giorno ? esame : giorno;
        v << cSettimana{giorno, ModPrevisione::Prevedi(
                                    Probabilita(banca, piano, ModRipasso::FineGiorno(quando)), regole)};
    }
    return v;
}

QList<cConfronto> Confronti() {
    QList<cConfronto> v;
    const QString percorso = cStoria::PercorsoPer(gNomeFile);
    if (!QFileInfo::exists(percorso)) return v;
    const cStoria storia(percorso);
    const QHash<qint64, cStoria::cPrevisto> previsti = storia.Previsti();
    if (previsti.isEmpty()) return v;
    for (const auto& t : storia.Riassunti()) {
        const auto p = previsti.constFind(t.id);
        // Kept only for concluded exams that have a score and a stored prediction; Riassunti comes
        // in order of start, so the list is oldest first.
        if (p == previsti.cend() || !t.esame || !t.concluso || !t.punteggio) continue;
        // A missing pass flag counts as not passed.
        v << cConfronto{QDateTime::fromMSecsSinceEpoch(t.inizio), p.value(), *t.punteggio,
                        t.superato.value_or(false)};
    }
    return v;
}

ModPrevisione::cPrevisione PrevistoOra(const cProfilo& p) {
    cDocumento banca;
    banca.LoadFromText(PercorsoProgramma(gNomeFile));
    QList<cStoria::cRipasso> ripassi;
    QString errore;
    ModRipasso::RipassiDellaBanca(ripassi, errore); // an unreadable store: nothing remembered
    const ModRipasso::cPiano piano(*banca.Quesiti(), ripassi, ModRipasso::ParametriTenuti());
    // Predicted for this moment and with the profile passed in, not the stored one.
    return ModPrevisione::Prevedi(Probabilita(banca, piano, cOrologio::Adesso()), Regole(p));
}

bool RegistraPrevisto(qint64 test, const ModPrevisione::cPrevisione& p) {
    cStoria storia(cStoria::PercorsoPer(gNomeFile));
    return storia.RegistraPrevisto(test, {p.atteso, p.deviazione, p.superamento, p.massimo});
}

QString RigaPrevisione(const cQuadro& q) {
    // Empty when there is no exam date from today on.
    if (!q.ConEsame()) return {};
    const ModPrevisione::cPrevisione& p = q.esamePrevisto;
    return QStringLiteral(
               "All'esame, senza altro studio: %1 punti attesi su %2 (±%3), probabilità di superarlo %4")
        .arg(ModPrevisione::TestoPunti(p.atteso), ModPrevisione::TestoPunti(p.massimo),
             ModPrevisione::TestoPunti(p.deviazione), ModPrevisione::TestoProbabilita(p.superamento));
}

} // namespace ModEsame
