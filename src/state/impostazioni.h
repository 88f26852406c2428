#pragma once

#include <QString>
#include <QStringList>

// The per-user settings store: INI text values, organisation and application "Tormiquest",
// group "ZUZIZA". Every value is text, so that a value written by hand is read by the same rules.
namespace ModImpostazioni {

QString Leggi(const QString& chiave, const QString& predefinito = QString());
void Scrivi(const QString& chiave, const QString& valore);
QStringList Chiavi();                  // every key of the group, in the store's order
void Rimuovi(const QString& chiave);
QString File();                        // where the store lives
void ImpostaFile(const QString& file); // tests and a per-user folder; empty: the user's default

// A number as the user's region writes it (sign, digits, one decimal comma or point), as a
// whole number rounded half to even; false for anything else or beyond 32 bits.
bool NumeroIntero(QStringView testo, qint32& valore);
// The same number kept with its decimals (hours and minutes carry before rounding).
bool Numero(QStringView testo, double& valore);
qint32 ArrotondaPari(double v);

} // namespace ModImpostazioni
