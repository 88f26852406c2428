#pragma once

#include <QByteArray>
#include <QString>

class cQuesito;

// A question's identity across versions of its bank: its question text and the text of its correct
// answer, as displayed, with blanks collapsed (distractors, explanations and letters may change).
// Statistics and the history of answers follow a question by it.
QString IdentitaQuesito(const cQuesito& q);
// The identity as a short key: 40 hexadecimal digits.
QByteArray ChiaveQuesito(const cQuesito& q);

namespace ModAggiornamento {

struct cConteggio {
    qint32 conservati = 0; // questions of the new bank that keep their statistics
    qint32 nuovi = 0;      // questions that start at zero
    qint32 eliminati = 0;  // questions of the old bank that are gone, with their statistics
};

// Puts the bank file `nuova` in place of the bank `banca` and rewrites `banca`.rec so that each
// question of the new bank carries the record of the old question with the same identity. The bank
// and its statistics are replaced together or not at all; a bank without statistics gets none.
// False, with the reason, when nothing was changed.
bool AggiornaBanca(const QString& banca, const QString& nuova, cConteggio& conteggio, QString& errore);
// The same for an installed bank refreshing a user's copy (the routine the program folder uses).
bool AggiornaCopia(const QString& nuova, const QString& copia, QString& errore);

} // namespace ModAggiornamento
