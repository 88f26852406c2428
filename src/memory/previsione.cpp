/*
 * Converts each question's probability of a right answer into an exam forecast. esito decides for
 * one question whether to answer or leave it blank against the break-even, and gives its mean mark
 * and variance. Prevedi sums these per topic, exactly over a draw without replacement, then
 * estimates the pass probability from repeated simulated exams. The text functions render the rule
 * and the figures with Italian separators.
 */
#include "memory/previsione.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace ModPrevisione {

namespace {
// Ties at the break-even are left blank: answering gains nothing there.
constexpr double Margine = 1e-12;

QLocale italiano() {
    return QLocale(QLocale::Italian, QLocale::Italy);
}

struct cEsito {
    bool risponde = false;
    double media = 0, varianza = 0;
};

// Example with marks 1, -0.25, 0: the break-even is 0.2. p = 0.6 gives mean -0.25 + 0.6 × 1.25 =
// 0.5 and variance 0.24 × 1.5625 = 0.375. p = 0.2 is left blank, with mean 0 and no variance.
cEsito esito(double p, const cRegole& r, double pareggio) {
    cEsito e;
    e.risponde = p > pareggio + Margine;
    if (!e.risponde) {
        e.media = r.nonData;
        return e;
    }
    const double salto = r.esatta - r.errata;
    e.media = r.errata + p * salto;
    e.varianza = p * (1 - p) * salto * salto;
    return e;
}
} // namespace

double ProbabilitaEsatta(double recupero, qint32 risposte) {
    const double caso = risposte > 0 ? 1.0 / risposte : 0.0;
    // A negative or NaN recall fails this test and gives pure chance; with no answer count, chance
    // is 0. Example: recall 0.5 among 4 answers gives 0.5 + 0.5 × 0.25 = 0.625.
    if (!(recupero >= 0)) return caso;
    const double r = std::min(recupero, 1.0);
    return r + (1 - r) * caso;
}

double Pareggio(const cRegole& r) {
    const double salto = r.esatta - r.errata;
    // A wrong answer worth no less than a right one: answering is never worse.
    if (salto <= 0) return 0;
    // Solves errata + p × salto = nonData for p: with 1, -0.25, 0 it is 0.25 / 1.25 = 0.2.
    return (r.nonData - r.errata) / salto;
}

cPrevisione Prevedi(const QList<QList<double>>& probabilita, const cRegole& r) {
    cPrevisione v;
    v.soglia = r.soglia;
    v.pareggio = Pareggio(r);
    double varianza = 0;
    struct cGruppo {
        std::vector<double> p;
        qint32 quota = 0;
    };
    std::vector<cGruppo> gruppi;
    // Topics beyond the shorter of the two lists are ignored. A topic without quota or questions
    // gets no entry, but codice keeps its position.
    for (qsizetype i = 0; i < r.quote.size() && i < probabilita.size(); ++i) {
        const QList<double>& ps = probabilita[i];
        const qint32 n = qint32(ps.size());
        const qint32 q = std::clamp(r.quote[i], 0, n);
        if (q == 0) continue;
        // Over a draw of q among n without replacement: the mean of the means, the mean of the
        // variances, and the finite-population spread of the means.
        double somma = 0, sommaQuadrati = 0, sommaVarianze = 0;
        for (double p : ps) {
            const cEsito e = esito(p, r, v.pareggio);
            somma += e.media;
            sommaQuadrati += e.media * e.media;
            sommaVarianze += e.varianza;
        }
        const double media = somma / n;
        const double dispersione = std::max(sommaQuadrati / n - media * media, 0.0);
        // Example: q = 5 of n = 10 gives 5/9. Drawing all of them (q = n) or a single question
        // leaves no spread from the choice.
        const double correzione = n > 1 ? double(n - q) / (n - 1) : 0.0;
        varianza += q * sommaVarianze / n + q * dispersione * correzione;

        cPrevisione::cArgomento a;
        a.codice = qint32(i) + 1;
        a.quesiti = q;
        a.atteso = q * media;
        a.massimo = q * r.esatta;
        v.perArgomento << a;
        v.quesiti += q;
        v.atteso += a.atteso;
        v.massimo += a.massimo;
        gruppi.push_back({std::vector<double>(ps.begin(), ps.end()), q});
    }
    v.deviazione = std::sqrt(varianza);
    if (v.quesiti == 0) {
        // With no question the score is surely 0, which passes only a pass mark of 0 or less.
        v.superamento = 0 >= r.soglia ? 1 : 0;
        return v;
    }

    // A fixed seed: a figure that moved each time the window opens would read as a change of memory.
    // The draw never depends on the probabilities, so raising one can only turn failures into passes.
    std::mt19937_64 generatore(20261213);
    std::uniform_real_distribution<double> uniforme(0.0, 1.0);
    // The index arrays carry over between draws. Each draw's partial shuffle still picks its first
    // quota positions uniformly, whatever order the previous draw left.
    std::vector<std::vector<qint32>> indici(gruppi.size());
    for (size_t g = 0; g < gruppi.size(); ++g) {
        indici[g].resize(gruppi[g].p.size());
        std::iota(indici[g].begin(), indici[g].end(), 0);
    }
    qint64 superati = 0;
    for (qint32 k = 0; k < Estrazioni; ++k) {
        double punti = 0;
        for (size_t g = 0; g < gruppi.size(); ++g) {
            std::vector<qint32>& idx = indici[g];
            const qint32 n = qint32(idx.size());
            for (qint32 j = 0; j < gruppi[g].quota; ++j) {
                std::uniform_int_distribution<qint32> scelta(j, n - 1);
                std::swap(idx[size_t(j)], idx[size_t(scelta(generatore))]);
                const double p = gruppi[g].p[size_t(idx[size_t(j)])];
                // Drawn even for a blank question, so the stream of random numbers is the same
                // whatever the probabilities.
                const double u = uniforme(generatore);
                if (!(p > v.pareggio + Margine))
                    punti += r.nonData;
                else
                    punti += u < p ? r.esatta : r.errata;
            }
        }
        // Marks like 0,25 add up with rounding noise; a score equal to the pass mark passes.
        if (punti >= r.soglia - 1e-9) ++superati;
    }
    v.superamento = double(superati) / Estrazioni;
    return v;
}

QString TestoProbabilita(double p) {
    if (p < 0.01) return QStringLiteral("meno dell'1%");
    if (p > 0.99) return QStringLiteral("più del 99%");
    return QString::number(qRound(p * 100)) + QLatin1Char('%');
}

QString TestoPunti(double punti) {
    return italiano().toString(punti, 'f', 1);
}

QString TestoRegola(const cRegole& r, qint32 risposte) {
    const double pareggio = Pareggio(r);
    if (pareggio <= 0)
        return QStringLiteral("Conviene rispondere sempre: una risposta sbagliata non costa più di una "
                              "lasciata in bianco.");
    QString t =
        QStringLiteral("Rispondi quando la probabilità di rispondere giusto supera il %1%, altrimenti lascia "
                       "in bianco.")
            .arg(italiano().toString(pareggio * 100, 'g', 3));
    if (risposte <= 0) return t;
    // The mean gain of a blind guess over a blank. With 4 answers and marks 1, -0.25, 0 it is
    // -0.25 + 0.3125 = 0.0625; with 5 answers it is exactly 0.
    const double guadagno = r.errata + (r.esatta - r.errata) / risposte - r.nonData;
    const QString tra = QStringLiteral(" Tirare a indovinare tra %1 risposte ").arg(risposte);
    if (std::abs(guadagno) < 1e-9)
        t += tra + QStringLiteral("non fa guadagnare né perdere nulla in media.");
    else if (guadagno > 0)
        t += tra + QStringLiteral("conviene: in media fa guadagnare %1 punti a quesito.")
                       .arg(italiano().toString(guadagno, 'g', 3));
    else
        t += tra + QStringLiteral("non conviene: in media fa perdere %1 punti a quesito.")
                       .arg(italiano().toString(-guadagno, 'g', 3));
    return t;
}

} // namespace ModPrevisione
