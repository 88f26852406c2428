#pragma once

#include "state/cconcorso.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The candidate's own competitions: banks they imported, listed after "D" and "L". They are kept in
// concorsi.ini in the program folder, one section a competition:
//
//     [X1]
//     descrizione=Comune di Pippo - 40 posti istruttori
//
// The code names every file of the competition (tq_x1.bin, tq_x1.bin.rec, tq_x1.storia.db, ...), so
// it is a few plain letters and digits and can never make a path.
namespace ModConcorsi {

constexpr qsizetype CodiceMassimo = 8;
constexpr qsizetype DescrizioneMassima = 100;

QString NomeFileElenco(); // "concorsi.ini"
// The code as kept: blanks around removed, letters in capitals.
QString Normalizza(const QString& codice);
// The bank of a code: "tq_" + the code in small letters + ".bin".
QString FileBanca(const QString& codice);

// Why the code cannot name a new competition beside `esistenti` (the code normalised first); empty
// when it can.
QString ProblemaCodice(const QString& codice, const cConcorsi& esistenti);
// The same, and no file of that code may be left in the program folder (a bank or statistics of a
// competition that was removed by hand would be taken for the new one's).
QString ProblemaCodiceNuovo(const QString& codice, const cConcorsi& esistenti);
QString ProblemaDescrizione(const QString& descrizione);

// The own competitions of concorsi.ini in its order. An entry that is damaged (a code that is not
// valid or repeats one, no description, a line that is no setting) is left out, and one message
// through the core's reports lists them all (unless `avvisa` is false); a file that cannot be read
// gives none.
cConcorsi Leggi(bool avvisa = true);
// The title of the bank `nomeFile` (relative to the program folder): an own competition's
// description, else the edition's title.
QString Titolo(const QString& nomeFile);
// concorsi.ini made of the own competitions of `concorsi`, whole or not at all.
bool Scrivi(const cConcorsi& concorsi, QString& errore);

// gConcorsi's own competitions read again from concorsi.ini, after those of the edition.
void Carica();
// Adds one to concorsi.ini and to gConcorsi (after the others).
bool Aggiungi(const QString& codice, const QString& descrizione, QString& errore);
bool Rinomina(const QString& codice, const QString& descrizione, QString& errore);
// Takes the competition out of concorsi.ini and gConcorsi. Its files in the program folder are
// renamed with ".rimosso-AAAAMMGG-HHMMSS" after the code's part ("tq_x.bin" becomes
// "tq_x.rimosso-20261213-190501.bin"), and its exam settings go from the settings store to
// "tq_x.rimosso-....esame.ini": nothing of it is lost, and a new competition may take the code.
// `spostati` the new names. On failure nothing has changed.
bool Rimuovi(const QString& codice, const QDateTime& quando, QStringList& spostati, QString& errore);

} // namespace ModConcorsi
