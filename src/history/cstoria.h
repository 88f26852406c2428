#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <limits>
#include <optional>

class QSqlQuery;

// The history of every test and answer of one bank: an SQLite database beside its statistics file
// (tq_d.storia.db for tq_d.bin). Each answer is committed when it is recorded, so a killed program
// loses none it had confirmed. A store that cannot be opened or written says so through Errore() and
// every call then does nothing: it never stops a test.
class cStoria {
public:
    struct cTest {
        qint64 id = 0;
        QString banca;
        QDateTime inizio, fine; // fine invalid: interrupted
        QString modo;           // "allenamento" or "esame"
        qint32 argomento = 0;
        QString descrizioneArgomento;
        qint32 ordine = 0, numero = 0, limiteMinuti = 0, quesiti = 0;
        qint32 esatte = 0, errate = 0, nonDate = 0;
        std::optional<double> punteggio;
        std::optional<bool> superato;
        qint64 origine = 0;   // the test whose mistakes this one retries; 0 none
        bool inCorso = false; // an exam still running (or its program died): its answers so far
    };
    struct cQuesito {
        qint32 posizione = 0, codice = 0;
        QByteArray chiave; // the question's identity across bank versions
        qint32 argomento = 0, corretta = 0;
        qint32 data = 0;     // the answer it has now: 0 none
        QByteArray risposte; // the answers in the order shown (ImpronteRisposte); empty when unknown
    };
    struct cRisposta {
        qint64 test = 0;
        qint32 posizione = 0, codice = 0;
        QByteArray chiave;
        qint32 argomento = 0, data = 0, corretta = 0;
        QString esito; // "esatta", "errata", "rinviata", "non data"
        qint64 millisecondi = -1;
        QDateTime ora;
        QByteArray impronta; // the given answer's text (8 hexadecimal digits); empty when unknown
    };

    // A right or wrong answer as the memory model reads it.
    struct cRipasso {
        QByteArray chiave;
        qint64 ora = 0; // milliseconds since the epoch (UTC)
        qint64 millisecondi = -1;
        qint32 argomento = 0;
        bool esatta = false;
    };

    static constexpr int Versione = 2;
    // The store of a bank file name: its base name followed by ".storia.db", in the program folder.
    static QString PercorsoPer(const QString& nomeBanca);

    explicit cStoria(const QString& percorso);
    ~cStoria();
    cStoria(const cStoria&) = delete;
    cStoria& operator=(const cStoria&) = delete;

    bool Aperta() const { return m_aperta; }
    // How long a write waits for a store another program holds before it fails (2 s unless set).
    void ImpostaAttesa(int millisecondi);
    const QString& Errore() const { return m_errore; }

    // A new test with its questions (t.quesiti counts them when they follow with AggiungiQuesiti); its
    // id, or 0 when it could not be written.
    qint64 NuovoTest(const cTest& t, const QList<cQuesito>& quesiti);
    // More of a test's questions, in one transaction.
    bool AggiungiQuesiti(qint64 test, const QList<cQuesito>& quesiti);
    // One answer, with the test's counters as they are now: one transaction.
    bool Registra(const cRisposta& r, qint32 esatte, qint32 errate, qint32 nonDate);
    bool Concludi(qint64 test, const QDateTime& fine, qint32 esatte, qint32 errate, qint32 nonDate,
                  std::optional<double> punteggio = {}, std::optional<bool> superato = {});
    // A resumed test shows a question's answers in another order than its row says: the new order.
    bool AggiornaOrdine(qint64 test, qint32 posizione, const QByteArray& risposte);
    // A test and all it holds, gone (an exam the candidate left without handing it in).
    bool Elimina(qint64 test);
    // A running exam that will not be resumed: interrupted.
    bool Interrompi(qint64 test);

    QList<cTest> Test() const; // newest first
    std::optional<cTest> TestConId(qint64 id) const;
    QList<cQuesito> Quesiti(qint64 test) const;       // in test order
    QList<cRisposta> Risposte(qint64 test = 0) const; // a test's, or all (0), in time order
    // Every answer in time order, one at a time as it is read (a long history is never held whole),
    // until risposta returns false; its time in UTC. False when the store could not be read to the end.
    bool PerOgniRisposta(const std::function<bool(const cRisposta&)>& risposta) const;
    // The right and wrong answers of every test, as lean as the memory model needs them, in the order
    // they were recorded; answers without a readable time are left out, and of an exam only the answer
    // each question had at the end (not the ones changed before it).
    QList<cRipasso> Ripassi() const;

    // For the progress figures, what they need of each test instead of whole records.
    struct cRiassunto {
        qint64 id = 0;
        qint64 inizio = 0; // milliseconds since 1970 (UTC)
        bool concluso = false, esame = false;
        qint32 quesiti = 0, esatte = 0;
        std::optional<double> punteggio;
        std::optional<bool> superato;
    };
    QList<cRiassunto> Riassunti() const; // oldest first
    enum class Ultimo { SoloRinviata = 0, Esatta = 1, Errata = 2 };
    struct cTempo {
        qint64 test = 0;
        qint32 argomento = 0;
        qint64 millisecondi = 0;
    };

    // What the progress figures and the review schedule need of every answer, from one pass over them.
    struct cEsiti {
        // Every key with an answer or a put-off: how its last right-or-wrong answer went.
        QHash<QByteArray, Ultimo> ultimi;
        QList<cTempo> tempi;     // the timed right-or-wrong answers, in the order they were recorded
        QList<cRipasso> ripassi; // as Ripassi() gives them
        bool letti = false; // false: the store could not be read to the end
    };
    cEsiti Esiti() const;

    // The score foreseen for an exam just before it began, to set beside the one obtained.
    struct cPrevisto {
        double atteso = 0, deviazione = 0, superamento = 0, massimo = 0;
    };
    bool RegistraPrevisto(qint64 test, const cPrevisto& p);
    QHash<qint64, cPrevisto> Previsti() const; // by test; none in a store that never held one

private:
    // A row as SQLite gives it, without a variant per value; texts valid during the call only.
    class cRiga {
    public:
        qint64 Intero(int colonna) const;
        bool Nulla(int colonna) const;
        QByteArrayView Testo(int colonna) const;

    private:
        friend class cStoria;
        explicit cRiga(void* istruzione) : m_istruzione(istruzione) {}
        void* m_istruzione;
    };
    // Each row of a query, until riga returns false; false when it could not be read to its end.
    bool Scorri(const char* sql, const std::function<bool(const cRiga&)>& riga) const;
    cEsiti esiti(bool tutti) const; // not tutti: the reviews only
    bool risposte(qint64 test, const std::function<bool(const cRisposta&)>& risposta) const; // ora in UTC
    bool Esegui(const QString& sql);
    bool InserisciQuesiti(QSqlQuery& r, qint64 test, const QList<cQuesito>& quesiti);
    QString inCorso() const { return m_conVersione2 ? QStringLiteral("in_corso") : QStringLiteral("0"); }
    bool Migra();
    bool Versione1Almeno();
    void AggiungiColonne(bool scrivibile);
    void Fallito(const QString& dove, const QString& errore);

    QString m_connessione;
    bool m_aperta = false;
    bool m_conRisposte = false;  // quesito.risposte exists
    bool m_conVersione2 = false; // risposta.impronta and test.in_corso exist
    QString m_errore;
};
