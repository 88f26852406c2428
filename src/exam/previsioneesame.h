#pragma once

#include "exam/esame.h"
#include "memory/pianoesame.h"
#include "memory/previsione.h"

#include <QDate>
#include <QStringList>

class cDocumento;

// The exam of a competition foreseen from memory: its profile's quotas and marks over the recall of each
// valid question, today and on the exam date, with the plan toward that date.
namespace ModEsame {

// The profile's quotas, marks and pass mark.
ModPrevisione::cRegole Regole(const cProfilo& p);
// Per topic (topic 1 first), the probability of a right answer of each valid question, its recall at
// `quando` under `piano` (chance for a question never answered).
QList<QList<double>> Probabilita(const cDocumento& banca, const ModRipasso::cPiano& piano,
                                 const QDateTime& quando);

struct cQuadro {
    QString codice;
    QDate oggi, esame; // esame invalid: none set
    qint32 risposte = 0;
    QStringList argomenti; // topic 1 first
    ModPrevisione::cRegole regole;
    ModPianoEsame::cOggi piano;
    ModPrevisione::cPrevisione oggiPrevisto;
    ModPrevisione::cPrevisione esamePrevisto; // when the date is today or later
    bool ConEsame() const { return esame.isValid() && esame >= oggi; }
};
// The bank in use (gNomeFile) on `oggi`: the stored profile of its competition, its memory, the exam date
// given (or none). An exam counts as held at the end of its day, when every review before it is done.
cQuadro Quadro(const QDate& oggi, const QDate& esame);
// The same with the exam date stored for the competition of the bank in use.
cQuadro Quadro(const QDate& oggi);

// The prediction for `giorno` (the exam date) as it stood at the end of each of the last `settimane`
// weeks up to `oggi`, oldest first, from the answers given by then.
struct cSettimana {
    QDate giorno;
    ModPrevisione::cPrevisione previsione;
};
QList<cSettimana> Andamento(const QDate& oggi, const QDate& esame, qint32 settimane);

// The exam simulations of the bank in use that have a prediction, oldest first.
struct cConfronto {
    QDateTime inizio;
    cStoria::cPrevisto previsto;
    double ottenuto = 0;
    bool superato = false;
};
QList<cConfronto> Confronti();

// An exam of profile `p` on the bank in use, were it to begin now.
ModPrevisione::cPrevisione PrevistoOra(const cProfilo& p);
// Kept in the history of the bank in use beside exam `test`; false when it could not be written.
bool RegistraPrevisto(qint64 test, const ModPrevisione::cPrevisione& p);

// "Se l'esame fosse oggi: 18,4 punti su 30 (±3,1), superato con probabilità 35%"; on the exam date
// when one is set.
QString RigaPrevisione(const cQuadro& q);

} // namespace ModEsame
