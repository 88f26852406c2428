#pragma once

#include "history/cstoria.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

class cDocumento;
class cQuesito;

// Looking back at a test of the history, without a window: what happened to each of its questions,
// and the questions worth trying again.
namespace ModRevisione {

inline const QString Esatta = QStringLiteral("esatta");
inline const QString Errata = QStringLiteral("errata");
inline const QString NonData = QStringLiteral("non data");
inline const QString Rinviata = QStringLiteral("rinviata");

// One question of a test as the history keeps it, with the question of the bank in use it is.
struct cVoce {
    qint32 posizione = 0, codice = 0, argomento = 0;
    QByteArray chiave;
    QString descrizioneArgomento;
    qint32 data = 0, corretta = 0;     // letters as shown in the test, 1..5; 0 none
    QString esito;                     // Esatta, Errata, NonData or Rinviata
    qint64 millisecondi = -1;          // time spent on it; -1 unknown
    std::shared_ptr<cQuesito> quesito; // null when the bank no longer has it
    bool perCodice = false;            // found by its code only: its text changed since the test
    // For each letter shown in the test (index 1..5) the letter of `quesito`; empty unless all are known.
    QList<qint32> lettere;
};

enum class Filtro { Tutti, Errati, NonDati };

// The questions of test `test` in test order. The outcome is the last answer of the question (an exam's
// blank is an answer "non data"); a question only put off is "rinviata"; one never answered "non data".
// Each is looked for in `banca` (may be null) by its identity, then by its code when the question there has
// the same topic and is not another question of the test.
QList<cVoce> Voci(const cStoria& storia, qint64 test, const cDocumento* banca);

bool Passa(const cVoce& v, Filtro filtro); // "not answered": blank or put off
qint32 Conta(const QList<cVoce>& voci, Filtro filtro);
// Wrong and unanswered questions, in test order: what "Ripeti gli errori" asks again.
QList<cVoce> DaRipetere(const QList<cVoce>& voci);

// "Esame", "Ripetizione" (of another test's mistakes) or "Allenamento".
QString TipoTest(const cStoria::cTest& t);
// Whole seconds, "" when unknown.
QString TestoSecondi(qint64 millisecondi);
// "1 secondo", "12 secondi": the seconds with their word.
QString TestoDurata(qint64 millisecondi);

// gDocumento, gRecordBase and gQuesiti for a normal test on the wrong and unanswered questions of that
// test, as the extraction leaves them; false (and the user told why) when there is none to retry.
bool PreparaRipetizione(qint64 idTest);

} // namespace ModRevisione
