#pragma once

#include "session/iosservatoretest.h"

#include <QVector>
#include <memory>

class cStoria;

// Writes a running test into the history store of the bank in use: the test when it starts, each
// answer at once, the result at its end. A store that cannot be opened or written is told once in
// the test and then left alone: the test goes on.
class cRegistroStoria : public IOsservatoreTest {
public:
    explicit cRegistroStoria(qint64 origine = 0); // origine: the test whose mistakes are retried
    ~cRegistroStoria() override;

    void Iniziato(const cQuesiti& quesiti, const QString& modo) override;
    void Risposta(const cRisposta& r) override;
    void Concluso(qint32 esatte, qint32 errate, qint32 nonDate, double punteggio, int superato) override;

    // When the test began, for one recorded only when it ends (an exam at its hand-in); otherwise now.
    void ImpostaInizio(const QDateTime& inizio) { m_inizio = inizio; }
    qint64 IdTest() const { return m_test; }
    bool IsConcluso() const { return m_concluso; }

private:
    void Segnala();

    std::unique_ptr<cStoria> m_storia;
    qint64 m_origine = 0;
    QDateTime m_inizio;
    qint64 m_test = 0;
    bool m_concluso = false;
    bool m_detto = false;    // a store that fails is told once in a test
    QVector<qint32> m_esiti; // per position: 1 right, 2 wrong, 0 not answered
};
