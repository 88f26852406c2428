/*
 * Derives each question's memory state from its answer history and uses it to schedule. Answers
 * are graded by correctness and by time against the median of their topic. They are then fed in
 * time order through ModFsrs::Ripassa to give one state per question key. cPiano holds those
 * states for a list of questions and tells which are due, new, due before an exam, or due on each
 * coming day. The functions at the end apply a plan to the bank in use, and the extraction
 * functions rebuild gQuesiti from one, due questions first.
 */
#include "ripasso.h"

#include "bank/aggiornamento.h"
#include "bank/cargomento.h"
#include "bank/cdocumento.h"
#include "common/avvisi.h"
#include "common/cartella.h"
#include "common/orologio.h"
#include "compose/estrazione.h"
#include "memory/adattamento.h"
#include "state/impostazioni.h"
#include "state/modglobal.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace ModGlobal;
using ModFsrs::Voto;

namespace ModRipasso {

// Reads the setting as a fraction or a percentage: 85 gives 0.85, 0.5 is raised to 0.7, and 99 is
// cut to 0.97. An unreadable, non-finite, zero, negative or over-100 value gives
// RitenzionePredefinita.
double Ritenzione() {
    double v = 0;
    if (!ModImpostazioni::Numero(ModImpostazioni::Leggi(QStringLiteral("Ritenzione")), v) ||
        !std::isfinite(v) || v <= 0 || v > 100)
        return RitenzionePredefinita;
    if (v > 1) v /= 100; // written as a percentage
    return std::clamp(v, 0.7, 0.97);
}

ModFsrs::cParametri Parametri() {
    ModFsrs::cParametri p = ModFsrs::cParametri::Predefiniti();
    p.ritenzione = Ritenzione();
    return p;
}

ModFsrs::cParametri ParametriInUso(const QList<cStoria::cRipasso>& ripassi) {
    return ModAdattamento::ParametriDellaBanca(gNomeFile, ripassi.size()).parametri;
}

ModFsrs::cParametri ParametriTenuti() {
    return ModAdattamento::ParametriDellaBanca(gNomeFile).parametri;
}

// Recall is judged at the midnight that ends giorno, in local time, so a question is due on a day
// when it falls below target by that day's end.
QDateTime FineGiorno(const QDate& giorno) {
    return giorno.addDays(1).startOfDay();
}

// Only answers marked esatta or errata with a valid time become reviews; any other outcome is
// dropped. The time is kept as milliseconds since the epoch.
QList<cStoria::cRipasso> RipassiDa(const QList<cStoria::cRisposta>& risposte) {
    QList<cStoria::cRipasso> ripassi;
    for (const auto& r : risposte) {
        const bool esatta = r.esito == QLatin1String("esatta");
        if ((!esatta && r.esito != QLatin1String("errata")) || !r.ora.isValid()) continue;
        ripassi.append({r.chiave, r.ora.toMSecsSinceEpoch(), r.millisecondi, r.argomento, esatta});
    }
    return ripassi;
}

QHash<qint32, double> TempiMediani(const QList<cStoria::cRipasso>& ripassi) {
    QHash<qint32, std::vector<qint64>> tempi;
    for (const auto& r : ripassi)
        if (r.millisecondi >= 0) tempi[r.argomento].push_back(r.millisecondi);
    QHash<qint32, double> mediane;
    for (auto it = tempi.begin(); it != tempi.end(); ++it) {
        std::vector<qint64>& v = it.value();
        // A topic with fewer than CampioneMinimo timed answers gets no median, and its right
        // answers then all grade Bene.
        if (qsizetype(v.size()) < CampioneMinimo) continue;
        const size_t meta = v.size() / 2;
        std::nth_element(v.begin(), v.begin() + meta, v.end());
        double m = double(v[meta]);
        // An even count: the mean of the two middle times (the lower one is the largest below).
        if (v.size() % 2 == 0) m = (m + double(*std::max_element(v.begin(), v.begin() + meta))) / 2;
        mediane.insert(it.key(), m);
    }
    return mediane;
}

// Facile is never given here. A right answer slower than FattoreLento times its topic's median
// counts as Difficile.
Voto VotoDi(const cStoria::cRipasso& r, const QHash<qint32, double>& mediane) {
    if (!r.esatta) return Voto::DiNuovo;
    const auto m = mediane.constFind(r.argomento);
    if (m != mediane.cend() && r.millisecondi >= 0 && double(r.millisecondi) > FattoreLento * m.value())
        return Voto::Difficile;
    return Voto::Bene;
}

QHash<QByteArray, ModFsrs::cStatoMemoria> Stati(const QList<cStoria::cRipasso>& ripassi,
                                                const ModFsrs::cParametri& p) {
    const QHash<qint32, double> mediane = TempiMediani(ripassi);
    std::vector<qsizetype> ordine(size_t(ripassi.size()));
    for (qsizetype i = 0; i < ripassi.size(); ++i)
        ordine[size_t(i)] = i;
    // Stable sort on indices: answers with equal times keep their stored order, so the fold below
    // is repeatable.
    std::stable_sort(ordine.begin(), ordine.end(),
                     [&](qsizetype a, qsizetype b) { return ripassi[a].ora < ripassi[b].ora; });
    QHash<QByteArray, ModFsrs::cStatoMemoria> stati;
    for (const qsizetype i : ordine) {
        const auto& r = ripassi[i];
        // The first answer to a key creates a default state, which Nuovo reports as new.
        ModFsrs::cStatoMemoria& s = stati[r.chiave];
        // UTC: the intervals need no time-zone arithmetic.
        s = ModFsrs::Ripassa(s, VotoDi(r, mediane), QDateTime::fromMSecsSinceEpoch(r.ora, Qt::UTC), p);
    }
    return stati;
}

bool RipassiDellaBanca(QList<cStoria::cRipasso>& ripassi, QString& errore) {
    // Cleared first, so every return leaves either the store's reviews or an empty list.
    ripassi.clear();
    const QString percorso = cStoria::PercorsoPer(gNomeFile);
    // Reading must not leave an empty store behind: no store is no history.
    if (!QFileInfo::exists(percorso)) return true;
    const cStoria storia(percorso);
    if (!storia.Aperta()) {
        errore = storia.Errore();
        return false;
    }
    ripassi = storia.Ripassi();
    return true;
}

// --- cPiano ---

cPiano::cPiano(const cQuesiti& quesiti, const QList<cStoria::cRipasso>& ripassi, const ModFsrs::cParametri& p)
    : m_parametri(p) {
    const auto stati = Stati(ripassi, p);
    m_voci.reserve(quesiti.Count());
    for (const auto& q : quesiti) {
        // Questions with Difficolta 9 are kept out of every query of the plan.
        if (q->Difficolta == 9) continue;
        cVoce v;
        v.quesito = q;
        v.argomento = q->Argomento() ? q->Argomento()->Codice : 0;
        // No answers, no identity to look up: a question's key costs more than all the rest of it.
        if (!stati.isEmpty())
            if (const auto s = stati.constFind(ChiaveQuesito(*q)); s != stati.cend()) v.stato = s.value();
        m_voci.append(std::move(v));
    }
}

// Looks a question up by its address, not its key, so only the very objects given to the
// constructor are found. It also returns nullopt for a question that is present but never
// answered.
std::optional<ModFsrs::cStatoMemoria> cPiano::Stato(const cQuesito& q) const {
    if (m_indice.isEmpty()) // built when first asked: a draw of a large bank never asks
        for (qsizetype i = 0; i < m_voci.size(); ++i)
            m_indice.insert(m_voci[i].quesito.get(), i);
    const auto i = m_indice.constFind(&q);
    return i == m_indice.cend() ? std::nullopt : m_voci[i.value()].stato;
}

std::optional<double> cPiano::Recupero(const cQuesito& q, const QDate& giorno) const {
    const auto s = Stato(q);
    if (!s) return std::nullopt;
    return ModFsrs::RecuperoIl(*s, FineGiorno(giorno), m_parametri);
}

std::optional<double> cPiano::RecuperoAlle(const cQuesito& q, const QDateTime& quando) const {
    const auto s = Stato(q);
    if (!s) return std::nullopt;
    return ModFsrs::RecuperoIl(*s, quando, m_parametri);
}

QList<cPiano::cDovuto> cPiano::DovutiPerEsame(const QDate& giorno, const QDate& esame,
                                              qint32 argomento) const {
    QList<cDovuto> dovuti = Dovuti(giorno, argomento);
    // The list grows only on the eve of the exam; on any other day it equals Dovuti.
    if (!esame.isValid() || giorno.addDays(1) != esame) return dovuti;
    const QDateTime oggi = FineGiorno(giorno), fineEsame = FineGiorno(esame);
    for (const cVoce& v : m_voci) {
        if (!v.stato || (argomento > 0 && v.argomento != argomento)) continue;
        const double r = ModFsrs::RecuperoIl(*v.stato, oggi, m_parametri);
        // Requiring recall still at target today keeps out the questions Dovuti already listed, so
        // none appears twice. Those added would fall below the target by the end of the exam day.
        if (r >= m_parametri.ritenzione &&
            ModFsrs::RecuperoIl(*v.stato, fineEsame, m_parametri) < m_parametri.ritenzione)
            dovuti.append({v.quesito, r});
    }
    // Lowest recall first, so a cut by gNumero drops the best-remembered.
    std::stable_sort(dovuti.begin(), dovuti.end(),
                     [](const cDovuto& a, const cDovuto& b) { return a.recupero < b.recupero; });
    return dovuti;
}

QList<cPiano::cDovuto> cPiano::Dovuti(const QDate& giorno, qint32 argomento) const {
    const QDateTime quando = FineGiorno(giorno);
    QList<cDovuto> dovuti;
    for (const cVoce& v : m_voci) {
        if (!v.stato || (argomento > 0 && v.argomento != argomento)) continue;
        const double r = ModFsrs::RecuperoIl(*v.stato, quando, m_parametri);
        if (r < m_parametri.ritenzione) dovuti.append({v.quesito, r});
    }
    std::stable_sort(dovuti.begin(), dovuti.end(),
                     [](const cDovuto& a, const cDovuto& b) { return a.recupero < b.recupero; });
    return dovuti;
}

// An argomento of 0 or less means every topic; new means no recorded answer.
QList<cQuesiti::Ptr> cPiano::Nuovi(qint32 argomento) const {
    QList<cQuesiti::Ptr> nuovi;
    for (const cVoce& v : m_voci)
        if (!v.stato && (argomento <= 0 || v.argomento == argomento)) nuovi.append(v.quesito);
    return nuovi;
}

QMap<QDate, qint32> cPiano::Previsione(const QDate& oggi, qint32 giorni) const {
    QMap<QDate, qint32> previsione;
    if (!oggi.isValid() || giorni <= 0) return previsione;
    const QDate ultimo = oggi.addDays(giorni - 1);
    for (QDate d = oggi; d <= ultimo; d = d.addDays(1))
        previsione.insert(d, 0);
    const auto dovuto = [&](const ModFsrs::cStatoMemoria& s, const QDate& d) {
        return ModFsrs::RecuperoIl(s, FineGiorno(d), m_parametri) < m_parametri.ritenzione;
    };
    for (const cVoce& v : m_voci) {
        if (!v.stato) continue;
        const QDateTime scadenza = ModFsrs::Scadenza(*v.stato, m_parametri);
        if (!scadenza.isValid()) continue;
        // Overdue questions are all counted on oggi.
        QDate d = std::max(oggi, scadenza.toLocalTime().date());
        // The due day is the first whose end sees recall below the target, exactly as Dovuti
        // decides: the millisecond the due time was rounded to must not move it across midnight.
        if (d > oggi && dovuto(*v.stato, d.addDays(-1)))
            d = d.addDays(-1);
        else if (d <= ultimo && !dovuto(*v.stato, d))
            d = d.addDays(1);
        // Questions due after the window are not counted. Every day of the window is present, with
        // 0 when nothing falls due.
        if (d <= ultimo) ++previsione[d];
    }
    return previsione;
}

QMap<qint32, double> cPiano::RecuperoPerArgomento(const QDate& giorno) const {
    const QDateTime quando = FineGiorno(giorno);
    QMap<qint32, QPair<double, qint32>> somme;
    for (const cVoce& v : m_voci) {
        // Questions without a topic or without answers are left out, so a topic with no answered
        // question has no entry and no division by zero.
        if (!v.stato || v.argomento <= 0) continue;
        auto& s = somme[v.argomento];
        s.first += ModFsrs::RecuperoIl(*v.stato, quando, m_parametri);
        ++s.second;
    }
    QMap<qint32, double> medie;
    for (auto it = somme.cbegin(); it != somme.cend(); ++it)
        medie.insert(it.key(), it.value().first / it.value().second);
    return medie;
}

// --- on the bank in use ---

namespace {
// The bank in use as a plain list: no statistics file made for it, answers unshuffled.
cPiano PianoDellaBanca() {
    // Each call reloads the bank file and its store, so every function below reads fresh data.
    cDocumento documento;
    documento.LoadFromText(PercorsoProgramma(gNomeFile));
    QList<cStoria::cRipasso> ripassi;
    QString errore;
    RipassiDellaBanca(ripassi, errore); // an unreadable store: no question counts as seen
    return cPiano(*documento.Quesiti(), ripassi, ParametriInUso(ripassi));
}
} // namespace

qint32 DaRipassareIl(qint32 argomento, const QDate& giorno) {
    return qint32(PianoDellaBanca().Dovuti(giorno, argomento).size());
}

qint32 DaRipassareOggi(qint32 argomento) {
    return DaRipassareIl(argomento, cOrologio::Oggi());
}

QMap<QDate, qint32> Previsione(qint32 giorni, const QDate& oggi) {
    return PianoDellaBanca().Previsione(oggi, giorni);
}

QMap<QDate, qint32> Previsione(qint32 giorni) {
    return Previsione(giorni, cOrologio::Oggi());
}

QMap<qint32, double> RecuperoPerArgomento(const QDate& giorno) {
    return PianoDellaBanca().RecuperoPerArgomento(giorno);
}

QMap<qint32, double> RecuperoPerArgomento() {
    return RecuperoPerArgomento(cOrologio::Oggi());
}

void EstraiSenzaOrdine() {
    // The usual extraction loads, shuffles and filters by topic; its own order and cut stay out.
    struct cRipristino {
        // The saved values come back when ripristino leaves scope, exceptions included, so callers
        // see their own gOrdine and gNumero again.
        qint32 ordine = gOrdine, numero = gNumero;
        ~cRipristino() {
            gOrdine = ordine;
            gNumero = numero;
        }
    } ripristino;
    gOrdine = -1;
    gNumero = 0;
    ModFunzioni::EstraiQuesiti();
}

void EstraiRipasso(const QDate& giorno, const QList<cStoria::cRipasso>& ripassi) {
    EstraiSenzaOrdine();
    // The plan covers the questions just extracted, so a topic filter applies to both due and new
    // questions.
    const cPiano piano(*gQuesiti, ripassi, ParametriInUso(ripassi));
    // Every question comes from one list: each is there once.
    auto scelti = std::make_shared<cQuesiti>();
    for (const auto& d : piano.Dovuti(giorno))
        scelti->AccodaUnico(d.quesito);
    cQuesiti nuovi;
    for (const auto& q : piano.Nuovi())
        nuovi.AccodaUnico(q);
    const cQuesiti::Lista mescolati = nuovi.GetRandomized(nullptr);
    for (const auto& q : *mescolati)
        scelti->AccodaUnico(q);
    // gNumero, restored by EstraiSenzaOrdine, cuts after the due questions, so new ones are the
    // first to go.
    gQuesiti = gNumero > 0 ? scelti->GetFirstN(gNumero) : scelti;
    for (const auto& q : *gQuesiti)
        q->RispostaData = 0;
}

QList<cStoria::cRipasso> RipassiPerEstrarre() {
    QList<cStoria::cRipasso> ripassi;
    QString errore;
    // A store that cannot be read shows a warning, then the session goes on with no history, so
    // every question is offered as new.
    if (!RipassiDellaBanca(ripassi, errore))
        ModAvvisi::Mostra(
            QStringLiteral("Lo storico dei test non può essere letto (") + errore +
                QStringLiteral("). Il ripasso propone i quesiti come se non fossero mai stati visti."),
            QStringLiteral("Attenzione!"), IAvvisi::Icona::Avviso);
    return ripassi;
}

void EstraiRipasso(const QDate& giorno) {
    EstraiRipasso(giorno, RipassiPerEstrarre());
}

void EstraiRipasso() {
    EstraiRipasso(cOrologio::Oggi());
}

} // namespace ModRipasso
