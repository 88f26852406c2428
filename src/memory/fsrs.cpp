#include "memory/fsrs.h"

#include <algorithm>
#include <cmath>

namespace ModFsrs {

namespace {

constexpr double kStabilitaMinima = 0.001;
constexpr double kMsGiorno = 86400000.0;
// A century: past any use, and far from overflowing a QDateTime.
constexpr double kGiorniMassimi = 36500.0;

double Giorni(const QDateTime& da, const QDateTime& a) {
    return da.msecsTo(a) / kMsGiorno;
}

// Chosen so that recall at t = S is exactly 0.9 whatever the decay w20.
double Fattore(const cParametri& p) {
    return std::pow(0.9, -1.0 / p.w[20]) - 1.0;
}

double LimitaDifficolta(double d) {
    return std::clamp(d, 1.0, 10.0);
}

// Unclamped: mean reversion pulls towards this value even where it lies below 1.
double DifficoltaIniziale(int g, const cParametri& p) {
    return p.w[4] - std::exp(p.w[5] * (g - 1)) + 1.0;
}

double ProssimaDifficolta(double d, int g, const cParametri& p) {
    const double delta = -p.w[6] * (g - 3);
    // Damped so that steps shrink near 10 instead of piling up against the cap.
    const double smorzata = d + delta * (10.0 - d) / 9.0;
    return LimitaDifficolta(p.w[7] * DifficoltaIniziale(4, p) + (1.0 - p.w[7]) * smorzata);
}

double StabilitaStessoGiorno(double s, int g, const cParametri& p) {
    double aumento = std::exp(p.w[17] * (g - 3 + p.w[18])) * std::pow(s, -p.w[19]);
    // A right answer must never make the memory weaker.
    if (g >= 3) aumento = std::max(aumento, 1.0);
    return s * aumento;
}

double StabilitaDopoSuccesso(double d, double s, double r, int g, const cParametri& p) {
    const double penalita = g == 2 ? p.w[15] : 1.0;
    const double premio = g == 4 ? p.w[16] : 1.0;
    return s * (std::exp(p.w[8]) * (11.0 - d) * std::pow(s, -p.w[9]) * (std::exp(p.w[10] * (1.0 - r)) - 1.0) *
                    penalita * premio +
                1.0);
}

double StabilitaDopoErrore(double d, double s, double r, const cParametri& p) {
    const double dimenticata =
        p.w[11] * std::pow(d, -p.w[12]) * (std::pow(s + 1.0, p.w[13]) - 1.0) * std::exp(p.w[14] * (1.0 - r));
    // Capped so that a same-day "good" after the lapse cannot lift it above the stability it lost.
    return std::min(dimenticata, s / std::exp(p.w[17] * p.w[18]));
}

} // namespace

cParametri cParametri::Predefiniti() {
    cParametri p;
    p.w = {0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
           1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
    return p;
}

double Recupero(double giorni, double stabilita, const cParametri& p) {
    const double t = std::max(giorni, 0.0);
    const double s = std::max(stabilita, kStabilitaMinima);
    return std::pow(1.0 + Fattore(p) * t / s, -p.w[20]);
}

double Intervallo(double stabilita, const cParametri& p) {
    // A target of 0 or less would mean never; keep it finite.
    const double r = std::clamp(p.ritenzione, 1e-6, 1.0);
    const double s = std::max(stabilita, kStabilitaMinima);
    return s / Fattore(p) * (std::pow(r, -1.0 / p.w[20]) - 1.0);
}

cStatoMemoria Ripassa(const cStatoMemoria& s, Voto v, const QDateTime& quando, const cParametri& p) {
    const int g = static_cast<int>(v);
    // Ratings come from stored history; a damaged one must not poison the state.
    if (g < 1 || g > 4) return s;

    cStatoMemoria n = s;
    n.ripassi = s.ripassi + 1;
    if (g == 1) ++n.errori;
    n.ultimo = quando;

    if (s.Nuovo()) {
        n.stabilita = std::max(p.w[g - 1], kStabilitaMinima);
        n.difficolta = LimitaDifficolta(DifficoltaIniziale(g, p));
        return n;
    }

    const double d = LimitaDifficolta(s.difficolta);
    const double stab = std::max(s.stabilita, kStabilitaMinima);
    const double t = std::max(Giorni(s.ultimo, quando), 0.0);
    const double r = Recupero(t, stab, p);

    double nuova;
    if (t < 1.0)
        nuova = StabilitaStessoGiorno(stab, g, p);
    else if (g == 1)
        nuova = StabilitaDopoErrore(d, stab, r, p);
    else
        nuova = StabilitaDopoSuccesso(d, stab, r, g, p);

    n.stabilita = std::max(nuova, kStabilitaMinima);
    n.difficolta = ProssimaDifficolta(d, g, p);
    return n;
}

cStatoMemoria Ricostruisci(const QList<QPair<QDateTime, Voto>>& ripassi, const cParametri& p) {
    QList<QPair<QDateTime, Voto>> ordinati;
    ordinati.reserve(ripassi.size());
    for (const auto& r : ripassi)
        if (r.first.isValid()) ordinati.append(r);
    std::stable_sort(ordinati.begin(), ordinati.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    cStatoMemoria s;
    for (const auto& r : ordinati)
        s = Ripassa(s, r.second, r.first, p);
    return s;
}

double RecuperoIl(const cStatoMemoria& s, const QDateTime& quando, const cParametri& p) {
    if (s.Nuovo()) return 0.0;
    return Recupero(Giorni(s.ultimo, quando), s.stabilita, p);
}

QDateTime Scadenza(const cStatoMemoria& s, const cParametri& p) {
    if (s.Nuovo()) return {};
    const double giorni = std::min(Intervallo(s.stabilita, p), kGiorniMassimi);
    return s.ultimo.addMSecs(static_cast<qint64>(std::llround(giorni * kMsGiorno)));
}

} // namespace ModFsrs
