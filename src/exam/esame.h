#pragma once

#include "common/orologio.h"
#include "common/testo.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class cDocumento;
class cQuesito;
class cQuesiti;
class cRegistroStoria;

// The exam simulation without a window: the profile of a competition, the draw by topic quotas, the
// scoring, and a running exam (answers, time, autosave, hand-in).
namespace ModEsame {

// How an exam of one competition is made and scored.
struct cProfilo {
    QList<qint32> quote;                            // questions per topic, topic 1 first
    qint32 minuti = 30;                             // time limit
    double esatta = 1, errata = -0.25, nonData = 0; // marks of a right, wrong and blank answer
    double soglia = 21;                             // pass mark, in points
    bool mescola = true;                            // answers in random order

    qint32 Totale() const;
    bool operator==(const cProfilo& o) const;
};

// The competition of the bank in use (gNomeFile): its code in gConcorsi, or the last part of the bank's
// name ("tq_l.bin": "L").
QString CodiceConcorso();
// 40 questions for "L", 30 for any other competition.
qint32 TotalePredefinito(const QString& codice);
// 21/30 of the maximum.
double SogliaPredefinita(qint32 totale, double esatta);

// A question an exam may ask: not annulled, with a text and a correct answer among the bank's answers.
bool Valido(const cQuesito& q, qint32 numRisposte);
// Valid questions per topic, topic 1 first.
QList<qint32> Disponibili(const cDocumento& banca);
// `totale` questions shared out in proportion to `disponibili` by largest remainder (ties to the larger
// topic, then to the earlier one); every topic's whole count when there are not that many.
QList<qint32> Quote(const QList<qint32>& disponibili, qint32 totale);

// The questions an exam of that profile has: each topic's quota, or all its valid questions when fewer.
qint32 Effettivo(const cProfilo& p, const QList<qint32>& disponibili);

cProfilo Predefinito(const QList<qint32>& disponibili, const QString& codice);
// The stored profile of that competition; each value that is missing or does not convert (or quotas
// that do not match the bank's topics) takes the default.
cProfilo Leggi(const QList<qint32>& disponibili, const QString& codice);
void Scrivi(const cProfilo& p, const QString& codice);

// What the stored profile of that competition makes of an exam of `quesiti` questions: its maximum
// and its pass mark, in points (the defaults where nothing is stored).
struct cMetro {
    double massimo = 0, soglia = 0;
};
cMetro Metro(const QString& codice, qint32 quesiti);

// "01:05:09"; milliseconds rounded up to the second.
QString TestoTempo(qint64 millisecondi);

struct cRisultato {
    struct cArgomento {
        qint32 codice = 0;
        QString descrizione;
        qint32 quesiti = 0, esatte = 0, errate = 0, nonDate = 0;
        double punteggio = 0;
    };
    qint32 quesiti = 0, esatte = 0, errate = 0, nonDate = 0;
    double punteggio = 0, massimo = 0, soglia = 0;
    bool superato = false;
    QList<cArgomento> perArgomento; // in topic order
    qint64 millisecondiUsati = 0;
    qint32 minutiLimite = 0;
    bool scaduto = false; // handed in by the countdown
    qint64 idTest = 0;    // in the history; 0 when it could not be written
};

// The score of the answers in `quesiti` under the profile's marks; passed at or above its pass mark.
cRisultato Valuta(const cQuesiti& quesiti, const cProfilo& p);

// The questions of an exam: the bank gNomeFile loaded and its statistics opened as a draw does, the
// answers shuffled when the profile says so, each topic giving its quota (all its valid questions when
// it has fewer) drawn at random, topic after topic. The globals describe the exam (all topics, its
// number and time limit), so that the session line and the history say what it was.
std::shared_ptr<cQuesiti> Estrai(const cProfilo& p);

// The first extra line of an exam's autosave, after the six of the session format.
inline const QString Marcatore = QStringLiteral("tormiquestquiz ESAME 1");

// A running exam: the question on screen, the answers (changeable until the hand-in), the time. While it
// runs, its questions are gQuesiti and the globals describe it.
class cEsame {
public:
    cEsame(std::shared_ptr<cQuesiti> quesiti, const cProfilo& profilo);

    const cProfilo& Profilo() const { return m_profilo; }
    const cQuesiti& Quesiti() const { return *m_quesiti; }
    qint32 Numero() const;
    qint32 Posizione() const { return m_posizione; } // 1-based
    std::shared_ptr<cQuesito> Corrente() const;
    qint32 Risposte() const; // questions with an answer
    bool Visto(qint32 posizione) const;
    const QDateTime& Inizio() const { return m_inizio; }

    // The time runs from here (a resumed exam: with what was left).
    void Avvia();
    qint64 MillisecondiUsati() const;
    qint64 MillisecondiResidui() const;
    bool Scaduto() const { return MillisecondiResidui() <= 0; }

    // Shows that question: it counts as seen, its time starts.
    void Vai(qint32 posizione);
    // The answer of the question on screen: a letter 1..5, or 0 to leave it blank.
    void Rispondi(qint32 lettera);

    // From here each answer (and each change) reaches the history through `registro` when it is given,
    // the exam's row marked as running until the hand-in; a resumed exam goes on in its own row.
    void Registra(std::shared_ptr<cRegistroStoria> registro);
    // The candidate leaves without handing in: what was stored of the exam goes.
    void Abbandona();

    // The lines that follow the session format in the autosave, and the autosave itself.
    QStringList RigheAutomatico() const;
    bool SalvaAutomatico() const;

    // Ends the exam: the statistics and the log as a normal test with the same answers leaves them (each
    // question seen: a view; each answer: right or wrong by the options), the history (mode "esame",
    // score, passed) through `registro`, the autosave removed.
    cRisultato Consegna(cRegistroStoria* registro, bool scaduto);

    // An autosave at `percorso` that holds an exam: the exam, the bank loaded as when it was saved;
    // `esame` false for any other file. Null with `errore` when its exam lines cannot be used.
    static std::unique_ptr<cEsame> Riprendi(const QString& percorso, bool& esame, QString& errore);

private:
    void ChiudiQuesito();

    std::shared_ptr<cQuesiti> m_quesiti;
    cProfilo m_profilo;
    qint32 m_posizione = 0;
    QVector<bool> m_visti;
    QVector<qint64> m_millisecondi; // time on each question
    QVector<QDateTime> m_ore;       // its last answer
    QDateTime m_inizio;
    qint64 m_usatiPrima = 0; // time used before this run (a resumed exam)
    std::shared_ptr<cRegistroStoria> m_registro;
    qint64 m_idStoria = 0; // the history row of the exam resumed
    cCronometro m_orologio, m_suQuesito;
};

} // namespace ModEsame
