#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class cQuesito;

// A question's identity across versions of its bank: its question text and the text of its correct
// answer, as displayed, with blanks collapsed (distractors, explanations and letters may change).
// Statistics and the history of answers follow a question by it.
QString IdentitaQuesito(const cQuesito& q);
// The identity as a short key: 40 hexadecimal digits.
QByteArray ChiaveQuesito(const cQuesito& q);

// The answers in the order they are shown (letters A-E), each as 8 hexadecimal digits of its displayed
// text, joined by ";": whoever shuffled them, the same texts can be found again in any copy of the bank.
QByteArray ImpronteRisposte(const cQuesito& q);
// For each letter of `impronte` (1-based, index 0 unused), the letter of `q` with that text: 0 when
// none is left. Equal texts are matched in order.
QList<qint32> LettereDaImpronte(const cQuesito& q, QByteArrayView impronte);
// Puts the answers of `q` in the order `impronte` describes, the correct and given letters following
// their texts; false (and `q` unchanged) unless every shown letter is found.
bool DisponiRisposte(cQuesito& q, QByteArrayView impronte);

namespace ModAggiornamento {

struct cConteggio {
    qint32 conservati = 0; // questions of the new bank that keep their statistics
    qint32 nuovi = 0;      // questions that start at zero
    qint32 eliminati = 0;  // questions of the old bank that are gone, with their statistics
};

// Puts the bank file `nuova` in place of the bank `banca` and rewrites `banca`.rec so that each
// question of the new bank carries the record of the old question with the same identity. `nuova`
// must be a bank with at least one question and no problem; the bank in use must be readable unless
// `daZero` (every record then starts at zero). Refused while the program holds the statistics open.
// The bank and its statistics are replaced together or not at all, even across a kill or a power
// loss: a journal decides, and Completa finishes or undoes what it finds. False, with the reason,
// when nothing was changed (or when the disk did not confirm the change, which Completa then ends).
bool AggiornaBanca(const QString& banca, const QString& nuova, cConteggio& conteggio, QString& errore,
                   bool daZero = false);
// The same for an installed bank refreshing a user's copy (the routine the program folder uses).
bool AggiornaCopia(const QString& nuova, const QString& copia, QString& errore);

// An update of `banca` that was cut short is finished (its journal was written) or undone (it was
// not); true when the bank and its statistics are a pair again. Every command on a bank calls it first.
bool Completa(const QString& banca, QString& errore);
// The same for every bank of a folder, as the program does when it starts.
bool CompletaCartella(const QString& cartella, QString& errore);

} // namespace ModAggiornamento
