#pragma once

#include "common/orologio.h"
#include "state/crecordbase.h"

#include <QString>
#include <memory>

class cQuesito;
class cQuesiti;

// The countdown of a timed test.
class cContoAllaRovescia {
public:
    qint32 OreResidue = 0, MinutiResidui = 0, SecondiResidui = 0;

    void Avvia(qint32 ore, qint32 minuti);
    // One second less; true when the time reads 00:00:00, the moment of the time-out.
    bool Tick();
    QString Testo() const; // "01:05:00"
};

// The state of a running test and its rules, without a window: which question comes next, the
// score, and every change to a question's statistics record. Records are read and written at
// once around each view and answer; a statistics file that cannot be used reads as zeros and
// the test goes on.
class cTestInCorso {
public:
    cTestInCorso(std::shared_ptr<cQuesiti> quesiti, std::shared_ptr<cRecordBase> statistiche,
                 bool registraErrori);

    qint32 Posizione = 0;   // 1-based position of the question on screen; 0 before the first
    qint32 NumEsatte = 0;   // right answers, including those of a resumed session
    qint32 NumSuperate = 0; // denominator of the score line

    const cQuesiti& Quesiti() const { return *m_quesiti; }
    std::shared_ptr<cQuesito> Corrente() const;

    // The next unanswered question after Posizione, wrapping to the first unanswered one past the
    // end of the list; false when every question is answered.
    bool Prossimo();
    // The record of the question on screen as it was before this view; counts the view unless
    // senzaVisualizzazione. Also moves the score line's denominator.
    cRecordSpec Visualizza(bool senzaVisualizzazione);
    // Milliseconds since the question on screen was shown.
    qint64 MillisecondiDallaVisualizzazione() const { return m_visto.isValid() ? m_visto.elapsed() : -1; }
    // Records answer 0..4 (A..E) for the question on screen: log line, score, statistics record.
    // True when it is right.
    bool Rispondi(int indice);
    bool Segnato() const; // the question on screen carries the wrong-mark
    void CambiaSegno();

    QString RigaNumero() const;    // "Quesito n.3 su 30 totali - (codice 1234)"
    QString RigaPunteggio() const; // "Risposte esatte: 2 su 3  (66%)"
    QString Riepilogo() const;     // the final summary

    static QString Lettera(qint32 risposta); // 1 -> "A"
    static QString TestoDifficolta(qint32 difficolta);
    static QString TestoAnnullato(const cQuesito& q);
    static QString TestoRispostaCorretta(const cQuesito& q);

private:
    void AggiornaContatore(qint32 posizione);
    cRecordSpec Leggi(const cQuesito& q) const;
    void Scrivi(const cQuesito& q, const cRecordSpec& r);

    std::shared_ptr<cQuesiti> m_quesiti;
    std::shared_ptr<cRecordBase> m_statistiche;
    cCronometro m_visto;
    bool m_registraErrori;
};
