#pragma once

#include "bank/cquesiti.h"
#include "history/cstoria.h"
#include "memory/ripasso.h"

#include <QDate>
#include <QList>
#include <QString>

// Study toward an exam date ("Piano di oggi"): every question seen once before the last week, the
// unseen ones spread over the days left until then, and the reviews aimed at the exam day (see
// cPiano::DovutiPerEsame). Without a date, or once it has passed, the daily review applies.
namespace ModPianoEsame {

constexpr qint32 UltimaSettimana = 7;
// The pace of new questions is the mean of these last days.
constexpr qint32 GiorniRitmo = 14;

struct cOggi {
    bool attivo = false; // an exam date, today or later
    qint32 giorni = 0;   // days left to the exam; 0: it is today
    qint32 validi = 0, visti = 0;
    qint32 nuovi = 0;             // today's quota of new questions still to study
    qint32 ripassi = 0;           // today's reviews aimed at the exam
    double ritmo = 0;             // new questions a day, over the last GiorniRitmo days
    double coperturaPrevista = 0; // share of the questions seen by the exam at that pace
};

// The days, from today on, on which new questions are still met: those before the last week, or, within
// it, those left before the exam day.
qint32 GiorniPerNuovi(qint32 giorni);
// Today's quota: the questions unseen at the start of today spread over GiorniPerNuovi, less those met
// for the first time today already.
qint32 QuotaNuovi(qint32 nonVistiAllInizio, qint32 vistiOggi, qint32 giorni);

// The plan on `oggi` for `quesiti` (annulled ones left out) and their answers.
cOggi Calcola(const cQuesiti& quesiti, const QList<cStoria::cRipasso>& ripassi, const QDate& oggi,
              const QDate& esame, const ModFsrs::cParametri& p);
// The same on the bank in use (gNomeFile) and its store; an unreadable store counts as no answer.
cOggi CalcolaBanca(const QDate& oggi, const QDate& esame);

// "Esame tra N giorni - oggi: X nuovi, Y da ripassare"; empty when the plan is not active.
QString Riga(const cOggi& o);

// The extraction for the order "Piano di oggi", in place of EstraiQuesiti: today's reviews aimed at the
// exam first (lowest recall first), then today's quota of new questions at random; gNumero cuts the
// whole. Without an active plan it is the daily review's.
void EstraiPiano(const QDate& giorno, const QDate& esame, const QList<cStoria::cRipasso>& ripassi);
void EstraiPiano(const QDate& esame); // today, on the store of the bank in use

} // namespace ModPianoEsame
