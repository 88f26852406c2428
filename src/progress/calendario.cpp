#include "progress/calendario.h"

#include "memory/adattamento.h"
#include "state/modglobal.h"

#include <QHash>

namespace ModCalendario {

QMap<QDate, qint32> RispostePerGiorno(const QList<cStoria::cRipasso>& ripassi) {
    constexpr qint64 kQuarto = 900000, kGiorno = 96 * kQuarto;
    // The candidate's own day, not UTC's. Local offsets change only on a quarter hour, so the time zone
    // is asked once a quarter hour of history instead of once an answer.
    QHash<qint64, qint64> scarti;
    QHash<qint64, qint32> perGiorno;
    for (const auto& r : ripassi) {
        const qint64 quarto = r.ora >= 0 ? r.ora / kQuarto : (r.ora - kQuarto + 1) / kQuarto;
        auto s = scarti.constFind(quarto);
        if (s == scarti.cend())
            s = scarti.insert(
                quarto, qint64(QDateTime::fromMSecsSinceEpoch(quarto * kQuarto).offsetFromUtc()) * 1000);
        const qint64 locale = r.ora + s.value();
        ++perGiorno[locale >= 0 ? locale / kGiorno : (locale - kGiorno + 1) / kGiorno];
    }
    QMap<QDate, qint32> giorni;
    for (auto it = perGiorno.cbegin(); it != perGiorno.cend(); ++it)
        giorni.insert(QDate::fromJulianDay(it.key() + 2440588), it.value()); // 1970-01-01
    return giorni;
}

cSerie Serie(const QMap<QDate, qint32>& giorni, const QDate& oggi) {
    cSerie s;
    qint32 corsa = 0;
    QDate precedente;
    for (auto it = giorni.cbegin(); it != giorni.cend(); ++it) {
        if (it.value() <= 0 || it.key() > oggi) continue;
        corsa = precedente.isValid() && precedente.addDays(1) == it.key() ? corsa + 1 : 1;
        precedente = it.key();
        s.massima = std::max(s.massima, corsa);
    }
    // Today still counts as a streak going on until it ends without study.
    if (precedente.isValid() && precedente.daysTo(oggi) <= 1) s.attuale = corsa;
    return s;
}

QDate Inizio(const QDate& oggi) {
    return oggi.addYears(-1).addDays(1);
}

cCalendario DellaBanca(const QDate& oggi) {
    cCalendario c;
    QList<cStoria::cRipasso> ripassi;
    qsizetype righe = 0;
    ModAdattamento::RipassiDellaStoria(ModGlobal::gNomeFile, ripassi, righe, c.errore);
    c.giorni = RispostePerGiorno(ripassi);
    c.serie = Serie(c.giorni, oggi);
    return c;
}

QString Giorni(qint32 n) {
    return n == 1 ? QStringLiteral("1 giorno") : QStringLiteral("%1 giorni").arg(n);
}

QString Risposte(qint32 n) {
    return n == 1 ? QStringLiteral("1 risposta") : QStringLiteral("%1 risposte").arg(n);
}

QString TestoSerie(const cSerie& s) {
    return QStringLiteral("Serie attuale: %1 di studio di fila - la più lunga: %2")
        .arg(Giorni(s.attuale), Giorni(s.massima));
}

QString TestoAnno(const QMap<QDate, qint32>& giorni, const QDate& oggi) {
    qint32 risposte = 0, studio = 0;
    for (auto it = giorni.lowerBound(Inizio(oggi)); it != giorni.cend() && it.key() <= oggi; ++it) {
        risposte += it.value();
        ++studio;
    }
    return QStringLiteral("Nell'ultimo anno: %1 in %2 di studio").arg(Risposte(risposte), Giorni(studio));
}

QString TestoEsame(const QDate& esame, const QDate& oggi) {
    if (!esame.isValid() || esame < oggi) return {};
    const qint64 mancano = oggi.daysTo(esame);
    if (mancano == 0) return QStringLiteral("Esame oggi");
    if (mancano == 1) return QStringLiteral("Esame domani");
    return QStringLiteral("Esame tra %1 giorni").arg(mancano);
}

} // namespace ModCalendario
