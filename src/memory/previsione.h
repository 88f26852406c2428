#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The score to expect in an exam from what the candidate remembers.
//
// Each question of the bank is answered right with probability p: recalled, or, when not recalled,
// guessed right among its answers (a question never answered is pure chance, 1 over its answers). The
// candidate answers a question when p beats the break-even of the marks and leaves it blank otherwise.
// The exam draws each topic's quota at random among the topic's questions.
namespace ModPrevisione {

// The marks and the draw of an exam, as plain numbers.
struct cRegole {
    QList<qint32> quote; // questions per topic, topic 1 first
    double esatta = 1, errata = -0.25, nonData = 0;
    double soglia = 21;
};

// Recall, or a lucky guess among `risposte` answers when not recalled. recupero < 0: never answered.
double ProbabilitaEsatta(double recupero, qint32 risposte);
// The probability of a right answer at which answering gains as much as a blank, on average. At or below
// it a blank is better; <= 0 when answering never loses.
double Pareggio(const cRegole& r);

// The draws that estimate the pass probability: within one point of a percent 99 times in 100.
constexpr qint32 Estrazioni = 20000;

struct cPrevisione {
    struct cArgomento {
        qint32 codice = 0; // 1-based
        qint32 quesiti = 0;
        double atteso = 0, massimo = 0;
        double Persi() const { return massimo - atteso; }
    };
    qint32 quesiti = 0; // in one exam
    double atteso = 0, deviazione = 0, massimo = 0, soglia = 0;
    double superamento = 0; // probability of reaching soglia
    double pareggio = 0;
    QList<cArgomento> perArgomento; // topics with a quota
};

// The exam of `r` over `probabilita` (per topic, topic 1 first, the probability of a right answer of
// each of its questions): expected score and spread exactly over the draw, pass probability from
// Estrazioni draws with a fixed seed (the same inputs give the same figure, and a higher probability of
// any question never gives a lower one).
cPrevisione Prevedi(const QList<QList<double>>& probabilita, const cRegole& r);

// The answering rule in words, for `risposte` answers a question.
QString TestoRegola(const cRegole& r, qint32 risposte);
// "72%", Italian style; "meno dell'1%" and "più del 99%" near the ends.
QString TestoProbabilita(double p);
// "18,4"
QString TestoPunti(double punti);

} // namespace ModPrevisione
