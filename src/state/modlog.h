#pragma once

#include <QString>

namespace ModFunzioni {

// Appends one line to the activity log of the bank in use (its base name + ".log" in the program
// folder): Windows-1252, CR LF. Every failure is swallowed.
void ScriviLog(const QString& riga);

// The test settings as one line: date and time, gIDArgomento, gNomeFile, gOrdine, gNumero,
// gDontMixAnswers, gRecordErrors, gOre, gMinuti, gIDIniziale, joined by "|".
QString RigaImpostazioni();

// The current date and time in the user's regional format.
QString DataOraCorrente();

QString TestoBooleano(bool valore); // "True" or "False"

} // namespace ModFunzioni
