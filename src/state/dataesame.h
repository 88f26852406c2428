#pragma once

#include <QDate>
#include <QString>

// The date of a competition's exam, kept per competition beside its exam profile (key
// "Esame<code>_Data", AAAA-MM-GG), so that it goes with the competition when that is removed.
namespace ModDataEsame {

// None (an invalid date) when not set or not a real date.
QDate Leggi(const QString& codice);
// An invalid date removes it.
void Scrivi(const QString& codice, const QDate& data);
// "2027-03-15" read strictly: AAAA-MM-GG, a real day of the years 1900-9999; invalid otherwise.
QDate DaTesto(const QString& testo);

} // namespace ModDataEsame
