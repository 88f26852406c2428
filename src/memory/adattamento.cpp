/*
 * Fits the 21 weights of the ModFsrs memory model to a bank's review history and decides whether
 * the fit replaces the defaults. Prepara sorts the reviews into per-question runs, holds out every
 * fifth question and samples the rest. Somme replays those runs through the model and scores each
 * prediction, and Obiettivo adds a pull towards the defaults for NLopt to minimise in Adatta. The
 * best point seen is then compared with the defaults on the held-out questions. Salva and Leggi
 * keep the result as a small key=value file, which ParametriDellaBanca reads, refitting first when
 * the history has grown enough.
 */
#include "memory/adattamento.h"

#include "common/cartella.h"
#include "common/orologio.h"
#include "common/salvataggio.h"
#include "memory/ripasso.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <nlopt.h>
#include <vector>

namespace ModAdattamento {

namespace {

// The published spread of each parameter over many learners: how far the prior lets it move.
constexpr std::array<double, 21> kScarti = {6.43, 9.66, 17.58, 27.85, 0.57, 0.28, 0.6,
                                            0.12, 0.39, 0.18,  0.33,  0.3,  0.09, 0.16,
                                            0.57, 0.25, 1.03,  0.31,  0.32, 0.14, 0.27};
constexpr size_t kOgniProva = 5;
constexpr qint64 kMassimoAdattamento = 3000; // reviews
constexpr int kPassi = 250;
// Predictions are clamped so a log never meets 0: a wrong answer predicted as certain costs at
// most -ln(1e-6), about 13.8.
constexpr double kMinimaProbabilita = 1e-6;

// Adattamento is fitted, Prova is held out to compare fit and defaults, and Escluso is skipped by
// the sampling.
enum class Ruolo : char { Adattamento, Prova, Escluso };

// The reviews as the model replays them: each question's answers in time order, one after another.
struct cDati {
    std::vector<QDateTime> ore;
    std::vector<ModFsrs::Voto> voti;
    std::vector<char> esatte;
    // With two questions answered three and two times, inizi is {0, 3, 5}.
    std::vector<size_t> inizi; // where each question's answers begin; one past the end last
    std::vector<Ruolo> ruoli;  // of each question
    // These count predictions, not reviews: a question answered n times gives n-1.
    qint32 addestramento = 0, provate = 0;
};

cDati Prepara(const QList<cStoria::cRipasso>& ripassi, bool separaProva) {
    // VotoDi rates each review against median times taken over the whole list, held-out questions
    // included.
    const QHash<qint32, double> mediane = ModRipasso::TempiMediani(ripassi);
    std::vector<qsizetype> ordine(size_t(ripassi.size()));
    for (qsizetype i = 0; i < ripassi.size(); ++i)
        ordine[size_t(i)] = i;
    // A stable sort groups reviews by question and orders them by time; reviews with equal times
    // keep their input order.
    std::stable_sort(ordine.begin(), ordine.end(), [&](qsizetype a, qsizetype b) {
        const auto &x = ripassi[a], &y = ripassi[b];
        return x.chiave != y.chiave ? x.chiave < y.chiave : x.ora < y.ora;
    });
    cDati d;
    d.ore.reserve(ordine.size());
    for (size_t k = 0; k < ordine.size(); ++k) {
        const auto& r = ripassi[ordine[k]];
        const bool primo = k == 0 || ripassi[ordine[k - 1]].chiave != r.chiave;
        if (primo) d.inizi.push_back(k);
        d.ore.push_back(QDateTime::fromMSecsSinceEpoch(r.ora, Qt::UTC));
        d.voti.push_back(ModRipasso::VotoDi(r, mediane));
        d.esatte.push_back(r.esatta);
    }
    d.inizi.push_back(ordine.size());
    // With no reviews, inizi is just {0}, so there are no questions.
    const size_t quesiti = d.inizi.size() - 1;
    // Every question starts as fitted; with separaProva, those at indices 4, 9, 14 and so on
    // become held out.
    d.ruoli.assign(quesiti, Ruolo::Adattamento);
    // Held out: every fifth question with all its answers, so that both sides mix old and new memories.
    if (separaProva)
        for (size_t q = kOgniProva - 1; q < quesiti; q += kOgniProva)
            d.ruoli[q] = Ruolo::Prova;
    // A long history is fitted on an even sample of its questions: the fit's time stays bounded.
    const qint64 daAdattare = qint64(ordine.size()) - qint64(quesiti) / qint64(kOgniProva);
    // A rounded-up division with a floor of 1: for 7500 reviews of 1000 questions, daAdattare is
    // 7500 - 200 = 7300, and salto is 3.
    const size_t salto =
        size_t(std::max<qint64>(1, (daAdattare + kMassimoAdattamento - 1) / kMassimoAdattamento));
    size_t contatore = 0;
    for (size_t q = 0; q < quesiti; ++q) {
        // One less than the answers, because a question's first answer has no earlier state to
        // predict from.
        const qint32 previsioni = qint32(d.inizi[q + 1] - d.inizi[q] - 1);
        if (d.ruoli[q] == Ruolo::Prova) {
            d.provate += previsioni;
        } else if (separaProva && contatore++ % salto != 0) {
            d.ruoli[q] = Ruolo::Escluso;
        } else {
            d.addestramento += previsioni;
        }
    }
    return d;
}

struct cSomme {
    double entropia = 0, quadrati = 0;
    qint32 n = 0;
};

// Sums over the predictions of the questions in one role.
cSomme Somme(const cDati& d, const ModFsrs::cParametri& p, Ruolo ruolo) {
    cSomme s;
    for (size_t q = 0; q + 1 < d.inizi.size(); ++q) {
        if (d.ruoli[q] != ruolo) continue;
        // Each question's replay starts from a fresh memory state.
        ModFsrs::cStatoMemoria stato;
        for (size_t k = d.inizi[q]; k < d.inizi[q + 1]; ++k) {
            if (k > d.inizi[q]) {
                // Recall is predicted from the state before this answer updates it, so the outcome
                // cannot leak into its own prediction.
                const double r = std::clamp(ModFsrs::RecuperoIl(stato, d.ore[k], p), kMinimaProbabilita,
                                            1.0 - kMinimaProbabilita);
                const double y = d.esatte[k] ? 1.0 : 0.0;
                // A correct answer predicted at 0.9 adds -ln 0.9, about 0.105, here and 0.01 to
                // the squares.
                s.entropia -= y * std::log(r) + (1.0 - y) * std::log(1.0 - r);
                s.quadrati += (y - r) * (y - r);
                ++s.n;
            }
            stato = ModFsrs::Ripassa(stato, d.voti[k], d.ore[k], p);
        }
    }
    return s;
}

cMisura DaSomme(const cSomme& s) {
    cMisura m;
    m.previsioni = s.n;
    // With no predictions, both measures stay at 0.
    if (s.n > 0) {
        m.logLoss = s.entropia / s.n;
        m.rmse = std::sqrt(s.quadrati / s.n);
    }
    return m;
}

ModFsrs::cParametri ConPesi(const std::array<double, 21>& w) {
    // Only w is replaced; any other field keeps its default.
    ModFsrs::cParametri p = ModFsrs::cParametri::Predefiniti();
    p.w = w;
    return p;
}

// Mean cross-entropy on the fitted side plus the pull towards the defaults.
double Obiettivo(const cDati& d, const std::array<double, 21>& w) {
    const cSomme s = Somme(d, ConPesi(w), Ruolo::Adattamento);
    const auto& w0 = ModFsrs::cParametri::Predefiniti().w;
    double prior = 0;
    for (size_t i = 0; i < w.size(); ++i)
        prior += std::pow((w[i] - w0[i]) / kScarti[i], 2);
    // The prior is divided by the prediction count too, so it weakens as data grows: with 3000
    // predictions, moving one weight by one spread costs 1/3000. The max keeps an empty side from
    // dividing by zero.
    return (s.entropia + prior) / std::max(s.n, 1);
}

void Limita(std::array<double, 21>& w) {
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = std::clamp(w[i], Minimi()[i], Massimi()[i]);
    // A better first answer never starts a weaker memory.
    for (size_t i = 1; i < 4; ++i)
        w[i] = std::max(w[i], w[i - 1]);
}

QString Numeri(const std::array<double, 21>& w) {
    QStringList t;
    for (double v : w)
        t << QString::number(v, 'g', 17);
    return t.join(u' ');
}

} // namespace

// These bounds serve NLopt, Limita and the check in Leggi alike.
const std::array<double, 21>& Minimi() {
    static const std::array<double, 21> v = {0.001, 0.001, 0.001, 0.001, 1.0,   0.001, 0.001,
                                             0.001, 0.0,   0.0,   0.001, 0.001, 0.001, 0.001,
                                             0.0,   0.0,   1.0,   0.0,   0.0,   0.0,   0.1};
    return v;
}

const std::array<double, 21>& Massimi() {
    static const std::array<double, 21> v = {100.0, 100.0, 100.0, 100.0, 10.0, 4.0, 4.0, 0.75, 4.5, 0.8, 3.5,
                                             5.0,   0.25,  0.9,   4.0,   1.0,  6.0, 2.0, 2.0,  0.8, 0.8};
    return v;
}

cMisura Misura(const QList<cStoria::cRipasso>& ripassi, const ModFsrs::cParametri& p) {
    // Without separaProva, every question keeps the Adattamento role, so this scores the whole
    // list.
    return DaSomme(Somme(Prepara(ripassi, false), p, Ruolo::Adattamento));
}

cRisultato Adatta(const QList<cStoria::cRipasso>& ripassi) {
    cCronometro cronometro;
    cronometro.start();
    cRisultato r;
    const ModFsrs::cParametri predefiniti = ModFsrs::cParametri::Predefiniti();
    // The defaults are filled in first, so every early return carries usable weights.
    r.w = predefiniti.w;
    r.ripassi = qint32(ripassi.size());
    r.quando = cOrologio::Adesso();
    if (ripassi.size() < RipassiMinimi) {
        r.nota = QStringLiteral("servono almeno %1 risposte, ce ne sono %2")
                     .arg(RipassiMinimi)
                     .arg(ripassi.size());
        return r;
    }
    const cDati d = Prepara(ripassi, true);
    // For instance, fewer than five questions hold none out, and questions each answered once give
    // no predictions.
    if (d.addestramento == 0 || d.provate == 0) {
        r.nota = QStringLiteral("le risposte non bastano a confrontare le previsioni");
        return r;
    }

    // Bounded L-BFGS from NLopt; the objective is taken at the point with the first stabilities in order,
    // and its gradient by forward differences.
    struct cProblema {
        const cDati& d;
        // Starts at the defaults and their value, so migliore changes only for a point strictly
        // better, and the result is never worse than the defaults on the fitted side.
        std::array<double, 21> migliore;
        double valoreMigliore;
    } problema{d, predefiniti.w, Obiettivo(d, predefiniti.w)};
    const auto valuta = [](unsigned n, const double* x, double* gradiente, void* dati) -> double {
        auto& pr = *static_cast<cProblema*>(dati);
        std::array<double, 21> w;
        std::copy(x, x + n, w.begin());
        // NLopt's box bounds cannot express the order of the first four weights, so the point
        // scored and kept may differ from x.
        Limita(w);
        const double valore = Obiettivo(pr.d, w);
        if (valore < pr.valoreMigliore) {
            pr.valoreMigliore = valore;
            pr.migliore = w;
        }
        if (gradiente)
            for (unsigned i = 0; i < n; ++i) {
                // A relative step: w = 10 gives 1e-4, and w = 0.2 gives 1e-5.
                const double h = 1e-5 * std::max(1.0, std::abs(w[i]));
                std::array<double, 21> piu = w;
                // Stepped inwards at an upper bound, so the point stays inside.
                const double passo = piu[i] + h > Massimi()[i] ? -h : h;
                piu[i] += passo;
                Limita(piu);
                // Dividing by a negative passo keeps the slope's sign right when stepping inwards.
                gradiente[i] = (Obiettivo(pr.d, piu) - valore) / passo;
            }
        return valore;
    };
    nlopt_opt ottimizzatore = nlopt_create(NLOPT_LD_LBFGS, 21);
    nlopt_set_lower_bounds(ottimizzatore, Minimi().data());
    nlopt_set_upper_bounds(ottimizzatore, Massimi().data());
    nlopt_set_min_objective(ottimizzatore, valuta, &problema);
    // Each evaluation that asks for a gradient replays the fitted side 22 times, so a fit costs at
    // most 250 × 22 objective replays.
    nlopt_set_maxeval(ottimizzatore, kPassi);
    nlopt_set_ftol_rel(ottimizzatore, 1e-7);
    std::array<double, 21> x = predefiniti.w;
    double valore = 0;
    nlopt_optimize(ottimizzatore, x.data(), &valore); // the best point seen is kept whatever it returns
    nlopt_destroy(ottimizzatore);
    const std::array<double, 21> migliore = problema.migliore;
    r.w = migliore;
    r.prova = DaSomme(Somme(d, ConPesi(r.w), Ruolo::Prova));
    r.provaPredefiniti = DaSomme(Somme(d, predefiniti, Ruolo::Prova));
    // Both measures must be strictly better; a tie keeps the defaults.
    r.usato = r.prova.logLoss < r.provaPredefiniti.logLoss && r.prova.rmse < r.provaPredefiniti.rmse;
    if (!r.usato)
        r.nota = QStringLiteral(
            "i parametri adattati non prevedono le risposte tenute da parte meglio dei predefiniti");
    r.millisecondi = cronometro.elapsed();
    return r;
}

QList<cStoria::cRipasso> RipassiUnici(const cStoria& storia, qsizetype* righe) {
    // The store already leaves out an exam's answers changed later.
    QList<cStoria::cRipasso> ripassi = storia.Ripassi();
    // Here righe always equals the size of the list returned.
    if (righe) *righe = ripassi.size();
    return ripassi;
}

QString PercorsoPer(const QString& nomeBanca) {
    // Only the last suffix is replaced and the folder is dropped: "banche/prova.v2.json" becomes
    // "prova.v2.memoria" in the program folder.
    return PercorsoProgramma(QFileInfo(nomeBanca).completeBaseName() + QStringLiteral(".memoria"));
}

bool Salva(const QString& percorso, const cRisultato& r, QString& errore) {
    const auto misura = [](const cMisura& m) {
        return QStringLiteral("%1 %2 %3")
            .arg(m.logLoss, 0, 'g', 17)
            .arg(m.rmse, 0, 'g', 17)
            .arg(m.previsioni);
    };
    // Newlines in nota become spaces, so every field stays on the single line that Leggi reads it
    // from.
    const QString testo =
        QStringLiteral("versione=1\nw=%1\nripassi=%2\nstoria=%3\nprova=%4\npredefiniti=%5\n"
                       "usato=%6\nmillisecondi=%7\nquando=%8\nnota=%9\n")
            .arg(Numeri(r.w))
            .arg(r.ripassi)
            .arg(r.storia)
            .arg(misura(r.prova), misura(r.provaPredefiniti))
            .arg(r.usato ? 1 : 0)
            .arg(r.millisecondi)
            .arg(r.quando.toUTC().toString(Qt::ISODateWithMs), QString(r.nota).replace(u'\n', u' '));
    return SalvaFile(percorso, testo.toUtf8(), errore);
}

std::optional<cRisultato> Leggi(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // A fit file is a few hundred bytes; anything much larger is not one.
    const QByteArray dati = f.read(64 * 1024);
    QHash<QString, QString> v;
    for (const QString& riga : QString::fromUtf8(dati).split(u'\n')) {
        const qsizetype uguale = riga.indexOf(u'=');
        // Lines split at their first '=', so a value may contain '='. Lines with no '=', or
        // starting with one, are ignored, and a later duplicate key replaces an earlier one.
        if (uguale > 0) v.insert(riga.left(uguale), riga.mid(uguale + 1));
    }
    if (v.value(QStringLiteral("versione")) != QLatin1String("1")) return std::nullopt;
    cRisultato r;
    const QStringList w = v.value(QStringLiteral("w")).split(u' ', Qt::SkipEmptyParts);
    if (w.size() != 21) return std::nullopt;
    for (qsizetype i = 0; i < 21; ++i) {
        bool ok = false;
        const double x = w[i].toDouble(&ok);
        // A hand-edited or damaged value must not take the model out of its bounds.
        if (!ok || !std::isfinite(x) || x < Minimi()[size_t(i)] || x > Massimi()[size_t(i)])
            return std::nullopt;
        r.w[size_t(i)] = x;
    }
    const auto misura = [&](const QString& chiave) {
        const QStringList t = v.value(chiave).split(u' ', Qt::SkipEmptyParts);
        cMisura m;
        // A malformed measure reads as zeros rather than rejecting the file.
        if (t.size() == 3) {
            m.logLoss = t[0].toDouble();
            m.rmse = t[1].toDouble();
            m.previsioni = t[2].toInt();
        }
        return m;
    };
    // Missing or malformed counts read as 0; only the version and w can make the file unreadable.
    r.ripassi = v.value(QStringLiteral("ripassi")).toInt();
    r.storia = v.value(QStringLiteral("storia")).toInt();
    r.prova = misura(QStringLiteral("prova"));
    r.provaPredefiniti = misura(QStringLiteral("predefiniti"));
    r.usato = v.value(QStringLiteral("usato")) == QLatin1String("1");
    r.millisecondi = v.value(QStringLiteral("millisecondi")).toLongLong();
    r.quando = QDateTime::fromString(v.value(QStringLiteral("quando")), Qt::ISODateWithMs);
    r.nota = v.value(QStringLiteral("nota"));
    return r;
}

bool RipassiDellaStoria(const QString& nomeBanca, QList<cStoria::cRipasso>& ripassi, qsizetype& righe,
                        QString& errore) {
    // Outputs are cleared first, so a failure leaves no stale reviews behind.
    ripassi.clear();
    righe = 0;
    const QString percorso = cStoria::PercorsoPer(nomeBanca);
    // Reading must not leave an empty store behind: no store is no history.
    if (!QFileInfo::exists(percorso)) return true;
    const cStoria storia(percorso);
    if (!storia.Aperta()) {
        errore = storia.Errore();
        return false;
    }
    ripassi = RipassiUnici(storia, &righe);
    return true;
}

bool Riadatta(const QString& nomeBanca, cRisultato& r, QString& errore) {
    QList<cStoria::cRipasso> ripassi;
    qsizetype righe = 0;
    if (!RipassiDellaStoria(nomeBanca, ripassi, righe, errore)) return false;
    // A history too short to fit is still saved, with the defaults and nota, so storia records the
    // count the refit rule compares against.
    r = Adatta(ripassi);
    r.storia = qint32(righe);
    return Salva(PercorsoPer(nomeBanca), r, errore);
}

namespace {
cInUso InUso(std::optional<cRisultato> adattamento) {
    cInUso u;
    u.parametri = ModRipasso::Parametri();
    u.adattamento = std::move(adattamento);
    // The weights change only when the fit beat the defaults; otherwise the fit is kept only for
    // display.
    if (u.adattamento && u.adattamento->usato) {
        u.parametri.w = u.adattamento->w;
        u.adattati = true;
    }
    return u;
}
} // namespace

cInUso ParametriDellaBanca(const QString& nomeBanca) {
    return InUso(Leggi(PercorsoPer(nomeBanca)));
}

cInUso ParametriDellaBanca(const QString& nomeBanca, qsizetype righe) {
    const QString percorso = PercorsoPer(nomeBanca);
    std::optional<cRisultato> adattamento = Leggi(percorso);
    // A fit made at 1200 rows is due again at 1800. A missing or damaged file is due as soon as
    // there are 1000 rows.
    const bool dovuto = righe >= RipassiMinimi &&
                        (!adattamento || double(righe) >= double(adattamento->storia) * (1.0 + Crescita));
    // A fit that could not be kept is not tried again at every question of the same run.
    static QHash<QString, qsizetype> tentati;
    const QString chiave = QFileInfo(percorso).absoluteFilePath();
    // tentati remembers, for this run, the row count last tried for each file: that count is never
    // tried again, but a grown history tries again.
    if (dovuto && tentati.value(chiave, -1) != righe) {
        tentati.insert(chiave, righe);
        cRisultato r;
        QString errore;
        // The new fit is adopted when it was saved, or when it ran but could not be saved
        // (r.ripassi > 0). If the history could not be read, r stays empty and the old fit stands.
        if (Riadatta(nomeBanca, r, errore) || r.ripassi > 0) adattamento = r;
    }
    return InUso(std::move(adattamento));
}

} // namespace ModAdattamento
