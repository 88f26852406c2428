#pragma once

#include "import/lettore.h"

// Between questions as read and the installed bank file.
namespace Import {

// Sets the correct answer by hand (1-based) and drops the key's problems, as the wizard's preview
// mends a question; false when the number is not one of the question's answers.
bool ImpostaEsatta(QuesitoLetto& quesito, int esatta);

struct Scrittura {
    qsizetype quesiti = 0; // written
    qsizetype argomenti = 0;
    QStringList avvisi; // pictures that could not be kept as the program shows them
};

// Writes the questions without problems of `lettura` as an installed bank at `banca`, whole or not at
// all, with their topics in order of first use; the gazette numbers are the official numbers when
// every written question has one of its own, else 1, 2, 3... Embedded pictures go to
// img/dom<gazette>.gif beside the bank (other formats keep their own extension, which the program
// does not show: said in `avvisi`); a picture file already there is never replaced. False with the
// reason when nothing was written (no good question, or the file could not be written).
bool ScriviBanca(const Lettura& lettura, const QString& banca, Scrittura& esito, QString& errore);

// The questions of an installed bank with their texts in the bank's markup, the gazette number as
// the official number, pictures (img/dom<gazette>.gif beside the bank) as bytes: what the exports write.
bool LeggiBanca(const QString& banca, Lettura& lettura, QString& errore);

} // namespace Import
