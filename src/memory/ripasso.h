#pragma once

#include "bank/cquesiti.h"
#include "history/cstoria.h"
#include "memory/fsrs.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QtGlobal>
#include <optional>

// The daily review scheduled by memory ("Ripasso del giorno").
//
// A question's memory state is rebuilt from the history store every time it is asked for: the
// right and wrong answers to it (by its identity key, which survives bank updates) are FSRS reviews,
// right = Bene, wrong = DiNuovo, a right answer much slower than usual = Difficile. Nothing is kept
// besides the answers, so a bank update or a damaged state needs no repair.
//
// "Today" means by the end of the day: a question is due on a day when its predicted recall at the
// following midnight (local time) is below the target retention, the setting "Ritenzione".
namespace ModRipasso {

// The questions of that topic (0: all) whose predicted recall today is below the target retention.
qint32 DaRipassareOggi(qint32 argomento);
// The extraction for the order "Ripasso del giorno", in place of EstraiQuesiti: gDocumento,
// gRecordBase and gQuesiti as EstraiQuesiti leaves them.
void EstraiRipasso();
// Reviews falling due on each of the next `giorni` days from today (today included; what is overdue
// counts today), over the questions of the bank in use (gNomeFile).
QMap<QDate, qint32> Previsione(qint32 giorni);
// Per topic (1-based), the mean predicted recall today of the questions seen at least once.
QMap<qint32, double> RecuperoPerArgomento();

// The same on a given day, for the bank tool and for tests.
qint32 DaRipassareIl(qint32 argomento, const QDate& giorno);
void EstraiRipasso(const QDate& giorno);
// The draw on a history already read.
void EstraiRipasso(const QDate& giorno, const QList<cStoria::cRipasso>& ripassi);
QMap<QDate, qint32> Previsione(qint32 giorni, const QDate& oggi);
// EstraiQuesiti without its order and cut: the bank loaded, answers shuffled, the topic filtered into
// gQuesiti, for a draw that orders by memory.
void EstraiSenzaOrdine();
QMap<qint32, double> RecuperoPerArgomento(const QDate& giorno);

// The setting "Ritenzione": a fraction (0.9 or 0,9) or a percentage (90), kept within 0.7..0.97; 0.9 when
// missing or not a number.
constexpr double RitenzionePredefinita = 0.9;
double Ritenzione();
// FSRS-6 defaults with the target retention of the settings.
ModFsrs::cParametri Parametri();
// What the review schedules the bank in use (gNomeFile) with, given its history: the parameters fitted
// to the candidate where they predict better (ModAdattamento), otherwise the defaults.
ModFsrs::cParametri ParametriInUso(const QList<cStoria::cRipasso>& ripassi);
// The same without fitting anew: for figures shown, which must not wait for a fit.
ModFsrs::cParametri ParametriTenuti();
// The moment a day's predictions are made for: the midnight that ends it.
QDateTime FineGiorno(const QDate& giorno);

// A right answer slower than FattoreLento times the candidate's median time for the topic counts as
// "hard", once the topic has at least CampioneMinimo timed answers (fewer give no fair median).
constexpr double FattoreLento = 2.0;
constexpr qint32 CampioneMinimo = 5;
// The reviews among a list of answers: the right and wrong ones with a valid time, as the store's
// Ripassi() gives them (put-offs and blanks are no review).
QList<cStoria::cRipasso> RipassiDa(const QList<cStoria::cRisposta>& risposte);
// Per topic of the answers (their own topic number), the median time of the timed answers; topics
// with too few are left out.
QHash<qint32, double> TempiMediani(const QList<cStoria::cRipasso>& ripassi);
// The rating of one answer: wrong DiNuovo, right Bene, right but slow Difficile.
ModFsrs::Voto VotoDi(const cStoria::cRipasso& r, const QHash<qint32, double>& mediane);
// The memory state of every question answered at least once, by identity key: each question's
// answers in time order (equal times in list order), as ModFsrs::Ricostruisci would fold them.
QHash<QByteArray, ModFsrs::cStatoMemoria> Stati(const QList<cStoria::cRipasso>& ripassi,
                                                const ModFsrs::cParametri& p);

// The reviews in the store of the bank in use. No store yet: none. A store that cannot be read:
// none, and false with the reason.
bool RipassiDellaBanca(QList<cStoria::cRipasso>& ripassi, QString& errore);
// The same for a draw: a store that cannot be read is said through the core's reports, and the draw
// goes on as if no question had been seen.
QList<cStoria::cRipasso> RipassiPerEstrarre();

// The schedule of a list of questions (annulled ones are left out) under a history of answers.
class cPiano {
public:
    cPiano(const cQuesiti& quesiti, const QList<cStoria::cRipasso>& ripassi, const ModFsrs::cParametri& p);

    struct cDovuto {
        cQuesiti::Ptr quesito;
        double recupero = 0; // predicted at the end of the day
    };
    // The questions of that topic (0: all) due on that day, the lowest predicted recall first (ties
    // in list order).
    QList<cDovuto> Dovuti(const QDate& giorno, qint32 argomento = 0) const;
    // The questions of that topic never answered right or wrong, in list order.
    QList<cQuesiti::Ptr> Nuovi(qint32 argomento = 0) const;
    // From `oggi` on, `giorni` days: how many questions fall due on each (the overdue on `oggi`).
    QMap<QDate, qint32> Previsione(const QDate& oggi, qint32 giorni) const;
    // Per topic, the mean predicted recall at the end of that day of its questions seen at least once.
    QMap<qint32, double> RecuperoPerArgomento(const QDate& giorno) const;
    // The state of a question of the list; none when it was never answered right or wrong.
    std::optional<ModFsrs::cStatoMemoria> Stato(const cQuesito& q) const;
    // Its predicted recall at the end of that day; none for a question never answered right or wrong.
    std::optional<double> Recupero(const cQuesito& q, const QDate& giorno) const;
    std::optional<double> RecuperoAlle(const cQuesito& q, const QDateTime& quando) const;
    // Dovuti aimed at an exam held on `esame`: on its eve also the questions whose recall would fall
    // below the target before the exam day ends, so that none is left for after it. From the exam day
    // on, Dovuti.
    QList<cDovuto> DovutiPerEsame(const QDate& giorno, const QDate& esame, qint32 argomento = 0) const;
    const ModFsrs::cParametri& Parametri() const { return m_parametri; }

private:
    struct cVoce {
        cQuesiti::Ptr quesito;
        qint32 argomento = 0;
        std::optional<ModFsrs::cStatoMemoria> stato;
    };
    QList<cVoce> m_voci;
    mutable QHash<const cQuesito*, qsizetype> m_indice;
    ModFsrs::cParametri m_parametri;
};

} // namespace ModRipasso
