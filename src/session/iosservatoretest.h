#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

class cQuesito;
class cQuesiti;

// What a running test tells about itself, for whoever keeps its history. The test window and the
// exam call it; the shell gives them the one that writes the history store.
class IOsservatoreTest {
public:
    struct cRisposta {
        qint32 posizione = 0; // 1-based, in the test
        std::shared_ptr<cQuesito> quesito;
        qint32 data = 0;          // the letter given, 1..5; 0 for a question put off or left blank
        QString esito;            // "esatta", "errata", "rinviata", "non data"
        qint64 millisecondi = -1; // from the question's showing to the answer; -1 unknown
        QDateTime ora;
    };
    virtual ~IOsservatoreTest() = default;
    // The test starts (or a saved one resumes): its questions in order, with the answers they have.
    virtual void Iniziato(const cQuesiti& quesiti, const QString& modo) = 0;
    // A confirmed answer, a put-off or, at an exam's hand-in, a blank: at once, so that it survives a crash.
    virtual void Risposta(const cRisposta& r) = 0;
    // The test's row in the history once written (0 before): the autosave keeps it, so that the test
    // resumed after a crash goes on in the same row.
    virtual qint64 IdStoria() const { return 0; }
    // The test ended normally. An exam also has its score and whether it passed.
    virtual void Concluso(qint32 esatte, qint32 errate, qint32 nonDate, double punteggio = 0,
                          int superato = -1) = 0;
};
