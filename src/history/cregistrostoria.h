#pragma once

#include "history/cstoria.h"
#include "session/iosservatoretest.h"

#include <QTimer>
#include <QVector>
#include <deque>
#include <functional>
#include <memory>

// Writes a running test into the history store of the bank in use: the test with its first answer,
// each answer at once, the result at its end. A write never holds the window up: what the store cannot
// take now (another program holds it, a full disk) waits in order and is tried again every second,
// the user told once in the test; a store that cannot be opened is told once and then left alone.
class cRegistroStoria : public IOsservatoreTest {
public:
    explicit cRegistroStoria(qint64 origine = 0); // origine: the test whose mistakes are retried
    ~cRegistroStoria() override;

    void Iniziato(const cQuesiti& quesiti, const QString& modo) override;
    void Risposta(const cRisposta& r) override;
    void Concluso(qint32 esatte, qint32 errate, qint32 nonDate, double punteggio, int superato) override;

    // When the test began (a resumed exam: its first start); otherwise now.
    void ImpostaInizio(const QDateTime& inizio) { m_inizio = inizio; }
    // Before Iniziato: the saved test being resumed continues its row `id` when the row is still its
    // own (same questions, not ended); its questions then show their answers in the order they had.
    void Riprendi(qint64 id) { m_ripreso = id; }
    qint64 IdStoria() const override { return m_test; }
    // The test is left without an end it should be remembered by (an exam not handed in): its row goes.
    void Abbandona();
    qint64 IdTest() const { return m_test; }
    bool IsConcluso() const { return m_concluso; }

private:
    void Segnala();
    void Scrivi(); // the test's row, at its first answer
    // Each write in order: false while one is waiting to be tried again.
    void Accoda(std::function<bool()> scrittura);
    bool Svuota();
    bool Continua(const cQuesiti& quesiti); // a resumed test's own row, when it can be
    bool ScriviLotto(); // the next questions' rows, one transaction of a few milliseconds
    void ProssimoLotto();

    cStoria::cTest m_nuovo;
    bool m_daScrivere = false;
    std::vector<std::shared_ptr<cQuesito>> m_inAttesa; // the questions whose rows are still to write
    size_t m_prossimo = 0;
    QTimer m_lotti;

    std::unique_ptr<cStoria> m_storia;
    qint64 m_origine = 0;
    qint64 m_ripreso = 0;
    QDateTime m_inizio;
    qint64 m_test = 0;
    bool m_concluso = false;
    bool m_detto = false; // a store that fails is told once in a test
    std::deque<std::function<bool()>> m_coda;
    QTimer m_riprova;
    QVector<qint32> m_esiti; // per position: 1 right, 2 wrong, 0 not answered
};
