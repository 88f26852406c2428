#pragma once

#include "history/cstoria.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

class cDocumento;
class cRecordBase;

// What the progress window shows, worked out from a bank, its statistics file and its history store,
// so that every figure can be checked without a window. Shares are 0..1 of a topic's valid
// (not annulled) questions.
class cProgressi {
public:
    // Tests in the moving average: 5, or a fiftieth of them when there are many (a line over 10,000 tests
    // averaged by 5 is as jagged as the points).
    static int FinestraMedia(qsizetype test) { return int(qMax<qsizetype>(5, test / 50)); }

    struct cPunto { // one finished test
        qint64 test = 0;
        qint64 inizio = 0; // milliseconds since 1970 (UTC)
        bool esame = false;
        qint32 quesiti = 0, esatte = 0;
        double percentuale = 0; // right answers out of its questions, 0..100
        double media = 0;       // moving average of percentuale up to this test (FinestraMedia)
        std::optional<double> punteggio;
        std::optional<bool> superato;
    };
    struct cArgomento {
        qint32 codice = 0; // 1-based, as the start screen lists the topics
        QString descrizione;
        qint32 validi = 0;
        qint32 visti = 0;         // shown at least once (statistics file or history)
        qint32 padroneggiati = 0; // right at their last right-or-wrong answer in the history
        qint32 segnati = 0;       // wrong-mark set in the statistics file
        double copertura = 0, padronanza = 0, segnate = 0;
        std::optional<double> medianaSecondi; // of its timed answers
        qint32 cronometrate = 0;
    };
    struct cTempoTest {
        qint64 test = 0;
        qint64 inizio = 0; // milliseconds since 1970 (UTC)
        double medianaSecondi = 0;
    };

    QList<cPunto> punti;            // oldest first
    QList<cArgomento> argomenti;    // weakest first: mastery, then coverage, then topic order
    QList<cTempoTest> tempi;        // oldest first
    QMap<QDate, qint32> previsione; // reviews due on each of the next 30 days
    QMap<qint32, double> recupero;  // per topic, mean predicted recall today
    QString errore;                 // the history store could not be read; the rest is shown

    bool NessunPunto() const { return punti.isEmpty(); }
    bool NessunArgomento() const; // no question shown yet and none marked wrong
    bool NessunTempo() const { return tempi.isEmpty(); }
    bool NessunRipasso() const; // no review due and no recall known
    bool Vuoto() const { return NessunPunto() && NessunArgomento() && NessunTempo() && NessunRipasso(); }

    // What the figures need of a history store.
    struct cStoriaLetta {
        QList<cStoria::cRiassunto> test;
        QHash<QByteArray, cStoria::Ultimo> ultimi;
        QList<cStoria::cTempo> tempi;
        QList<cStoria::cRipasso> ripassi; // for the review schedule
        QString errore;
    };
    static cStoriaLetta Leggi(const cStoria& storia);

    // The bank in use (gNomeFile), its statistics file and history store in the program folder, and
    // the review schedule. Missing files count as empty; none is created.
    static cProgressi Calcola();
    // From what is given (an empty history when there is none).
    static cProgressi Calcola(const cDocumento& banca, cRecordBase* statistiche, const cStoriaLetta& storia);

    // The middle value (the mean of the two middle ones for an even count); none for no values.
    static std::optional<double> Mediana(QList<double> valori);
    // Each value replaced by the mean of it and up to finestra - 1 values before it.
    static QList<double> MediaMobile(const QList<double>& valori, int finestra);
};
