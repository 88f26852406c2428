/*
 * Turns an exam date into today's study load. Calcola counts the valid and already-seen questions,
 * taking each question's earliest answer. It spreads the unseen ones over the days left before the
 * last week with QuotaNuovi, and asks cPiano for the reviews aimed at the exam. CalcolaBanca runs
 * the same count on a freshly loaded bank, and Riga renders the result. EstraiPiano builds the
 * drawn list in the same way, and falls back on the daily review when the date is missing or past.
 */
#include "memory/pianoesame.h"

#include "bank/aggiornamento.h"
#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "common/orologio.h"
#include "state/modglobal.h"

#include <QHash>
#include <algorithm>

using namespace ModGlobal;

namespace ModPianoEsame {

qint32 GiorniPerNuovi(qint32 giorni) {
    if (giorni <= 0) return 0;
    // Example: 20 days left gives 13; 5 days left, already inside the last week, gives 5.
    return giorni > UltimaSettimana ? giorni - UltimaSettimana : giorni;
}

qint32 QuotaNuovi(qint32 nonVistiAllInizio, qint32 vistiOggi, qint32 giorni) {
    const qint32 g = GiorniPerNuovi(giorni);
    if (g <= 0 || nonVistiAllInizio <= 0) return 0;
    // Rounded up, so the unseen all fit in the days: 100 unseen over 13 days gives 112 / 13 = 8 a
    // day.
    const qint32 quota = (nonVistiAllInizio + g - 1) / g;
    return std::max(quota - vistiOggi, 0);
}

cOggi Calcola(const cQuesiti& quesiti, const QList<cStoria::cRipasso>& ripassi, const QDate& oggi,
              const QDate& esame, const ModFsrs::cParametri& p) {
    cOggi o;
    // An invalid date or a past exam leaves every field zero and attivo false; giorni 0 (exam
    // today) gives GiorniPerNuovi 0 and so no new questions.
    if (!oggi.isValid() || !esame.isValid() || esame < oggi) return o;
    o.attivo = true;
    o.giorni = qint32(oggi.daysTo(esame));

    // The day each question was first answered, in local time as the candidate's days are.
    QHash<QByteArray, qint64> primo;
    for (const auto& r : ripassi) {
        auto it = primo.find(r.chiave);
        if (it == primo.end())
            primo.insert(r.chiave, r.ora);
        else if (r.ora < it.value())
            it.value() = r.ora;
    }
    // With GiorniRitmo 14, the window is today and the 13 days before it.
    const QDate inizioRitmo = oggi.addDays(-(GiorniRitmo - 1));
    qint32 vistiOggi = 0, vistiDiRecente = 0;
    for (const auto& q : quesiti) {
        if (q->Difficolta == 9) continue;
        ++o.validi;
        const auto it = primo.constFind(ChiaveQuesito(*q));
        if (it == primo.cend()) continue;
        ++o.visti;
        const QDate giorno = QDateTime::fromMSecsSinceEpoch(it.value()).date();
        if (giorno == oggi) ++vistiOggi;
        if (giorno >= inizioRitmo && giorno <= oggi) ++vistiDiRecente;
    }
    // Adding back today's first answers gives the unseen count as it stood at the start of the
    // day, so the quota does not shrink as the day goes on.
    o.nuovi = QuotaNuovi(o.validi - o.visti + vistiOggi, vistiOggi, o.giorni);
    o.ripassi = qint32(ModRipasso::cPiano(quesiti, ripassi, p).DovutiPerEsame(oggi, esame).size());
    o.ritmo = double(vistiDiRecente) / GiorniRitmo;
    // Example: 300 seen, pace 5, 20 days, 500 valid gives (300 + 100) / 500 = 0.8; the result is
    // capped at 1.
    if (o.validi > 0) o.coperturaPrevista = std::min(1.0, (o.visti + o.ritmo * o.giorni) / o.validi);
    return o;
}

cOggi CalcolaBanca(const QDate& oggi, const QDate& esame) {
    if (!esame.isValid() || esame < oggi) return {};
    cDocumento documento;
    documento.LoadFromText(PercorsoProgramma(gNomeFile));
    QList<cStoria::cRipasso> ripassi;
    QString errore;
    ModRipasso::RipassiDellaBanca(ripassi, errore); // an unreadable store: no question counts as seen
    return Calcola(*documento.Quesiti(), ripassi, oggi, esame, ModRipasso::ParametriTenuti());
}

QString Riga(const cOggi& o) {
    if (!o.attivo) return {};
    const QString quando = o.giorni == 0   ? QStringLiteral("Esame oggi")
                           : o.giorni == 1 ? QStringLiteral("Esame tra 1 giorno")
                                           : QStringLiteral("Esame tra %1 giorni").arg(o.giorni);
    return QStringLiteral("%1 - oggi: %2 nuovi, %3 da ripassare").arg(quando).arg(o.nuovi).arg(o.ripassi);
}

void EstraiPiano(const QDate& giorno, const QDate& esame, const QList<cStoria::cRipasso>& ripassi) {
    if (!esame.isValid() || esame < giorno) {
        ModRipasso::EstraiRipasso(giorno, ripassi);
        return;
    }
    // Leaves gQuesiti loaded and filtered by topic, with gNumero back at the user's value for the
    // cut below.
    ModRipasso::EstraiSenzaOrdine();
    const ModFsrs::cParametri p = ModRipasso::ParametriTenuti();
    // The quota is the whole bank's; a topic chosen takes its new questions up to it.
    const cOggi oggi = Calcola(*gDocumento->Quesiti(), ripassi, giorno, esame, p);
    const ModRipasso::cPiano piano(*gQuesiti, ripassi, p);
    auto scelti = std::make_shared<cQuesiti>();
    for (const auto& d : piano.DovutiPerEsame(giorno, esame))
        scelti->AddObject(d.quesito);
    cQuesiti nuovi;
    for (const auto& q : piano.Nuovi())
        nuovi.AddObject(q);
    // Shuffled, then only today's quota is kept; they go after the reviews.
    const cQuesiti::Lista mescolati = nuovi.GetRandomized(nullptr)->GetFirstN(oggi.nuovi);
    for (const auto& q : *mescolati)
        scelti->AddObject(q);
    gQuesiti = gNumero > 0 ? scelti->GetFirstN(gNumero) : scelti;
    for (const auto& q : *gQuesiti)
        q->RispostaData = 0;
}

void EstraiPiano(const QDate& esame) {
    EstraiPiano(cOrologio::Oggi(), esame, ModRipasso::RipassiPerEstrarre());
}

} // namespace ModPianoEsame
