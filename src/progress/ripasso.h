#pragma once

#include <QDate>
#include <QMap>
#include <QtGlobal>

// The daily review scheduled by memory ("Ripasso del giorno").
namespace ModRipasso {

// The questions of that topic (0: all) whose predicted recall today is below the target retention.
qint32 DaRipassareOggi(qint32 argomento);
// The extraction for the order "Ripasso del giorno", in place of the specified one: gDocumento,
// gRecordBase and gQuesiti as EstraiQuesiti leaves them.
void EstraiRipasso();
// Reviews falling due on each of the next `giorni` days from today (today included; what is overdue
// counts today), over the questions of the bank in use (gNomeFile).
QMap<QDate, qint32> Previsione(qint32 giorni);
// Per topic (1-based), the mean predicted recall today of the questions seen at least once.
QMap<qint32, double> RecuperoPerArgomento();

} // namespace ModRipasso
