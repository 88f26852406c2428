#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <array>

// The memory model that schedules reviews (FSRS-6): a question's stability S (days until recall
// falls to 90%) and difficulty D (1..10), moved by each rated answer. Times are fractional days.
namespace ModFsrs {

enum class Voto { DiNuovo = 1, Difficile = 2, Bene = 3, Facile = 4 };

struct cParametri {
    std::array<double, 21> w{};
    double ritenzione = 0.9; // the target probability of recall at a review, in (0, 1]
    static cParametri Predefiniti();
};

struct cStatoMemoria {
    double stabilita = 0;
    double difficolta = 0;
    QDateTime ultimo; // the last review
    qint32 ripassi = 0;
    qint32 errori = 0; // answers rated DiNuovo, the first review included
    bool Nuovo() const { return ripassi == 0; }
};

// Probability of recall after giorni days at stability S: 1 at 0 days, 0.9 at S days.
double Recupero(double giorni, double stabilita, const cParametri& p);
// Days after a review until recall falls to p.ritenzione.
double Intervallo(double stabilita, const cParametri& p);

// The state after answering at quando with voto v. A rating outside 1..4 changes nothing.
cStatoMemoria Ripassa(const cStatoMemoria& s, Voto v, const QDateTime& quando, const cParametri& p);
// The state after a question's whole history, in any order: sorted by time, equal times keep
// their order. Entries without a valid time are left out.
cStatoMemoria Ricostruisci(const QList<QPair<QDateTime, Voto>>& ripassi, const cParametri& p);

// Predicted recall at quando. A new item has no memory to recall and gives 0, which would read as
// long overdue: callers that schedule must treat new items apart, as unseen rather than forgotten.
double RecuperoIl(const cStatoMemoria& s, const QDateTime& quando, const cParametri& p);
// When recall falls to p.ritenzione; an invalid QDateTime for a new item.
QDateTime Scadenza(const cStatoMemoria& s, const cParametri& p);

} // namespace ModFsrs
