#pragma once

#include "history/cstoria.h"

#include <QDate>
#include <QMap>
#include <QString>

// The study calendar: how many answers the candidate gave on each day, and the streaks of days
// with at least one.
namespace ModCalendario {

// Answers per local day; days without answers are absent.
QMap<QDate, qint32> RispostePerGiorno(const QList<cStoria::cRipasso>& ripassi);

struct cSerie {
    qint32 attuale = 0; // the days of study in a row up to today, or up to yesterday while today has none yet
    qint32 massima = 0;
};
cSerie Serie(const QMap<QDate, qint32>& giorni, const QDate& oggi);

// The first day the calendar shows: a year back from oggi, the day after.
QDate Inizio(const QDate& oggi);

struct cCalendario {
    QMap<QDate, qint32> giorni;
    cSerie serie;
    QString errore; // the history could not be read
};
// The calendar of the bank in use (gNomeFile) as of oggi.
cCalendario DellaBanca(const QDate& oggi);

// "1 giorno", "3 giorni"; "1 risposta", "3 risposte".
QString Giorni(qint32 n);
QString Risposte(qint32 n);
// The line of the streaks and the line of the last year, as the window shows them.
QString TestoSerie(const cSerie& s);
QString TestoAnno(const QMap<QDate, qint32>& giorni, const QDate& oggi);
// The days left to the exam from oggi; empty when none is set or it is past.
QString TestoEsame(const QDate& esame, const QDate& oggi);

} // namespace ModCalendario
