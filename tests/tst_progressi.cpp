// The progress figures from a history with known numbers, the spreadsheet exports read back, and the
// progress window on its real controls.
#include "aiuti.h"
#include "aiutiui.h"

#include "app/frmstart.h"
#include "bank/aggiornamento.h"
#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "common/csv.h"
#include "compose/estrazione.h"
#include "history/cstoria.h"
#include "history/esportastoria.h"
#include "progress/cprogressi.h"
#include "progress/frmprogressi.h"
#include "progress/modprogressi.h"
#include "session/frmmain.h"
#include "state/crecordbase.h"
#include "state/impostazioni.h"
#include "state/modglobal.h"
#include "stats/esportastatistiche.h"

#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QXYSeries>
#include <QtTest>

using namespace Aiuti;
using namespace ModGlobal;

namespace {
// Topics Alfa (questions 1-3 valid, 4 annulled), Beta (5, 6), Gamma (7, never seen). The correct
// answer is A for every question; question 2 has two lines and a ";".
QByteArray bancaProva() {
    // The bank text lists the three topics first, so they take codes 1, 2 and 3 in that order; the
    // questions below refer to them by those codes, and the tests expect code 1 to read back as
    // Alfa.
    QStringList r{"AM:Alfa", "AM:Beta", "AM:Gamma"};
    // Each row gives a question's topic code, its difficulty and its text; the fourth row is the
    // one the header calls annulled.
    const struct {
        int argomento, difficolta;
        const char* testo;
    } q[] = {{1, 1, "Uno?"},    {1, 1, "Due: prima riga<br>seconda; \"riga\""},
             {1, 2, "Tre?"},    {1, 9, "Annullato"},
             {2, 1, "Cinque?"}, {2, 3, "=Sei?"},
             {3, 1, "Sette?"}};
    // Questions get codes 1 to 7 in row order, and their QI line carries 100 plus the code; for
    // example the second row becomes "QI:102,1,1,1", and the statistics export later shows code 1
    // beside number 101.
    int codice = 0;
    for (const auto& d : q) {
        ++codice;
        // Every question gets three answers with the right one first, which the answers export
        // reads back as the letter A.
        r << QStringLiteral("QI:%1,%2,%3,1").arg(100 + codice).arg(d.argomento).arg(d.difficolta)
          << QStringLiteral("QD:") + QString::fromUtf8(d.testo) << "R1:giusta"
          << "R2:sbagliata"
          << "R3:altra";
    }
    // Returns the bank's bytes as Banca builds them from these lines; the callers write them to
    // tq_d.bin themselves.
    return Banca(r);
}

// Writes one statistics record keyed by question code: times seen, right, wrong and the
// last-outcome field. The fixture passes 2 for the two questions its header calls marked wrong and
// 0 for the others.
void scriviRecord(qint32 codice, qint32 viste, qint32 esatte, qint32 errate, qint32 segno) {
    cRecordBase rb;
    const QString p = PercorsoProgramma("tq_d.bin.rec");
    // Opening the existing file first lets successive calls add records to one file; creating it
    // each time would keep only the last record written.
    if (!rb.OpenExisting(p)) rb.CreateNew(p);
    cRecordSpec r;
    r.nVisualizzate = viste;
    r.nEsatte = esatte;
    r.nSbagliate = errate;
    r.bnUltimoEsito = segno;
    rb.WriteRecord(codice, r);
}

// Fixed days of one fixed month, with a default hour of 10, so the expected epoch values and the
// timestamps in the exports do not depend on the day the tests run.
QDateTime giorno(int g, int ora = 10) {
    return QDateTime(QDate(2026, 1, g), QTime(ora, 0));
}

// One recorded answer: the question's code (0: a question no longer in the bank), the letter, the
// outcome and the milliseconds.
struct cData {
    qint32 codice;
    // The letter given: the exports read 1 back as "A", and 0, used here for put-offs, as an empty
    // field.
    qint32 data;
    const char* esito;
    qint64 ms;
};

// A test written as the test window writes it; `fine` invalid leaves it interrupted.
qint64 scriviTest(cStoria& s, const cDocumento& banca, const QDateTime& inizio, const QDateTime& fine,
                  const QString& modo, const QList<qint32>& codici, const QList<cData>& risposte,
                  std::optional<double> punteggio = {}, std::optional<bool> superato = {}) {
    // A code of 0 has no question in the bank, so it gets a made-up key; every other code must
    // exist in the bank, because the item is dereferenced without a check.
    auto chiave = [&](qint32 codice) {
        return codice == 0 ? QByteArray("0000vecchia")
                           : ChiaveQuesito(*banca.Quesiti()->ItemByCodice(codice));
    };
    // The vanished question counts toward topic 2, Beta, which is why its 12 seconds enter Beta's
    // median of 7.
    auto argomento = [&](qint32 codice) {
        return codice == 0 ? 2 : banca.Quesiti()->ItemByCodice(codice)->Argomento()->Codice;
    };
    cStoria::cTest t;
    t.banca = "tq_d.bin";
    t.inizio = inizio;
    t.modo = modo;
    QList<cStoria::cQuesito> quesiti;
    // Positions are 1-based in the order of `codici`, so test 1 lists code 0 at position 4.
    for (qsizetype i = 0; i < codici.size(); ++i)
        quesiti << cStoria::cQuesito{
            qint32(i + 1), codici[i], chiave(codici[i]), argomento(codici[i]), 1, 0, {}};
    // The returned id links every answer below, and the final Concludi call, to this test.
    const qint64 id = s.NuovoTest(t, quesiti);
    // Running totals: Registra receives the right and wrong counts so far after each answer, not
    // the answer's own outcome.
    int esatte = 0, errate = 0, secondi = 0;
    for (const cData& d : risposte) {
        cStoria::cRisposta r;
        r.test = id;
        // The position is looked up from the code, so an answer to a code missing from `codici`
        // would get position 0.
        r.posizione = qint32(codici.indexOf(d.codice) + 1);
        r.codice = d.codice;
        r.chiave = chiave(d.codice);
        r.argomento = argomento(d.codice);
        r.data = d.data;
        r.corretta = 1;
        r.esito = QString::fromLatin1(d.esito);
        r.millisecondi = d.ms;
        // Each answer is stamped one second after the previous one, starting one second after the
        // test's start, which the answers export shows as 10:00:01 on its first row.
        r.ora = inizio.addSecs(++secondi);
        // The comparison adds 1 or 0; a put-off raises neither count.
        esatte += r.esito == "esatta";
        errate += r.esito == "errata";
        s.Registra(r, esatte, errate, 0);
    }
    // Not-given is the remainder: test 1 has 4 questions, 2 right and 2 wrong, so 0; a test with
    // no valid end is never concluded and stays interrupted.
    if (fine.isValid())
        s.Concludi(id, fine, esatte, errate, qint32(codici.size()) - esatte - errate, punteggio, superato);
    return id;
}

// The fixture's figures:
//  test 1, 1 Jan, training: 1 right (10 s), 2 put off (2 s) then wrong (4 s), 5 wrong (6 s), an old
//          question of Beta right (12 s): 2 right of 4;
//  test 2, 2 Jan, exam 12.5 passed: 1 wrong (20 s), 5 right (8 s), 6 put off (1 s) then right (3 s):
//          2 of 3;
//  test 3, 3 Jan, interrupted: 3 right (30 s).
// Statistics: 1 seen 3 times and marked wrong, 3 seen once, 5 seen twice and marked wrong.
void scriviFixture() {
    QVERIFY(ScriviFile(PercorsoProgramma("tq_d.bin"), bancaProva()));
    // The bank name that Calcola and the exports read when called without arguments.
    gNomeFile = "tq_d.bin";
    // Question 1: seen 3, right 1, wrong 2, marked; question 7 gets an all-zero record, so Gamma
    // counts as never seen.
    scriviRecord(1, 3, 1, 2, 2);
    scriviRecord(3, 1, 1, 0, 0);
    scriviRecord(5, 2, 1, 1, 2);
    scriviRecord(7, 0, 0, 0, 0);
    // The bank is loaded only to give scriviTest the keys and topics of the questions.
    cDocumento banca;
    banca.LoadFromText(PercorsoProgramma("tq_d.bin"));
    cStoria s(cStoria::PercorsoPer("tq_d.bin"));
    QVERIFY(s.Aperta());
    // Answers are given in time order: 1 right, 2 put off, 5 wrong, the old question right, 2
    // wrong; so 2 right of 4, or 50 %.
    scriviTest(s, banca, giorno(1), giorno(1, 11), "allenamento", {1, 2, 5, 0},
               {{1, 1, "esatta", 10000},
                {2, 0, "rinviata", 2000},
                {5, 2, "errata", 6000},
                {0, 1, "esatta", 12000},
                {2, 3, "errata", 4000}});
    // An exam scored 12.5 and passed; 2 right of 3 gives the 66.7 % the window and the exports
    // show.
    scriviTest(
        s, banca, giorno(2), giorno(2, 11), "esame", {1, 5, 6},
        {{1, 2, "errata", 20000}, {5, 1, "esatta", 8000}, {6, 0, "rinviata", 1000}, {6, 1, "esatta", 3000}},
        12.5, true);
    // No end time, so this test stays interrupted; question 7 is listed but never answered.
    scriviTest(s, banca, giorno(3), QDateTime(), "allenamento", {3, 7}, {{3, 1, "esatta", 30000}});
}

// Looks a topic up by code; it returns null when there is none, and the tests dereference the
// result directly.
const cProgressi::cArgomento* argomento(const cProgressi& p, qint32 codice) {
    for (const auto& a : p.argomenti)
        if (a.codice == codice) return &a;
    return nullptr;
}

// A point on the bars of a topic in the topic chart, in its view's viewport: near the axis, in the
// middle of the topic's group of bars (its mastery bar).
QPoint puntoBarra(QChartView* vista, int indice) {
    // The point has value 1.0 on the value axis at category `indice`, mapped through the first
    // series, which places it on that topic's bars.
    QChart* c = vista->chart();
    const QPointF punto = c->mapToPosition(QPointF(1.0, indice), c->series().first());
    // Chart position to scene, then scene to the view's coordinates, which is where a mouse click
    // must land.
    return vista->mapFromScene(c->mapToScene(punto));
}
} // namespace

// Each slot runs in a fresh window environment, created in init and dropped in cleanup. As the
// tests use it, its registro takes a hook that runs on each dialog shown, queues the files that
// file dialogs answer, and records file requests and messages.
class TestProgressi : public QObject {
    Q_OBJECT

    std::unique_ptr<cAmbienteFinestre> m_ambiente;

private slots:
    void init() {
        // Rebuilt before every slot, so the hooks, queued files and logged messages of one test
        // never reach the next.
        m_ambiente = std::make_unique<cAmbienteFinestre>(3);
        gDescrizioneConcorso = TitoloEdizione + " - Selezioni per diplomati";
    }
    void cleanup() { m_ambiente.reset(); }

    void mediana_data() {
        QTest::addColumn<QList<double>>("valori");
        QTest::addColumn<double>("attesa");
        QTest::newRow("one") << QList<double>{7} << 7.0;
        QTest::newRow("odd, unsorted") << QList<double>{9, 1, 5} << 5.0;
        // Sorted, the values are 4, 10, 20, 30; the middle two, 10 and 20, average to 15.
        QTest::newRow("even: the mean of the middle two") << QList<double>{4, 30, 10, 20} << 15.0;
        QTest::newRow("equal middles") << QList<double>{2, 2, 2, 9} << 2.0;
    }
    void mediana() {
        QFETCH(QList<double>, valori);
        QFETCH(double, attesa);
        // Mediana returns an optional, empty only for no values, so it is dereferenced here.
        QCOMPARE(*cProgressi::Mediana(valori), attesa);
    }
    void medianaOfNothingIsNone() { QVERIFY(!cProgressi::Mediana({})); }

    void mediaMobile_data() {
        QTest::addColumn<QList<double>>("valori");
        QTest::addColumn<int>("finestra");
        QTest::addColumn<QList<double>>("attese");
        // The early values average over what is there: 10, then (10 + 20) / 2 = 15.
        QTest::newRow("shorter than the window") << QList<double>{10, 20} << 5 << QList<double>{10, 15};
        // Window of 3 over 3, 6, 9, 0, 30 gives 3, 4.5, 6, then (6 + 9 + 0) / 3 = 5 and (9 + 0 +
        // 30) / 3 = 13.
        QTest::newRow("window of 3 slides")
            << QList<double>{3, 6, 9, 0, 30} << 3 << QList<double>{3, 4.5, 6, 5, 13};
        QTest::newRow("window of 1 is the values") << QList<double>{1, 8} << 1 << QList<double>{1, 8};
        QTest::newRow("empty") << QList<double>{} << 5 << QList<double>{};
    }
    void mediaMobile() {
        QFETCH(QList<double>, valori);
        QFETCH(int, finestra);
        QFETCH(QList<double>, attese);
        const QList<double> v = cProgressi::MediaMobile(valori, finestra);
        QCOMPARE(v.size(), attese.size());
        // Compared with a tolerance, since the means are sums divided by the window and need not
        // be exact.
        for (qsizetype i = 0; i < v.size(); ++i)
            QVERIFY2(qAbs(v[i] - attese[i]) < 1e-9, qPrintable(QString::number(v[i])));
    }

    // Every figure of the window from the fixture, through the files as the window reads them.
    void figuresOfAKnownHistory() {
        scriviFixture();
        // Without arguments Calcola reads the bank named by gNomeFile, its statistics file and its
        // history.
        const cProgressi p = cProgressi::Calcola();
        QVERIFY(p.errore.isEmpty());

        QCOMPARE(p.punti.size(), 2); // the interrupted test is no point
        QCOMPARE(p.punti[0].inizio, giorno(1).toMSecsSinceEpoch());
        QVERIFY(!p.punti[0].esame);
        // With one point only, the moving mean equals the point's own share.
        QCOMPARE(p.punti[0].percentuale, 50.0);
        QCOMPARE(p.punti[0].media, 50.0);
        QVERIFY(p.punti[1].esame);
        QVERIFY(qAbs(p.punti[1].percentuale - 200.0 / 3) < 1e-9);
        // The second point's mean covers both tests: (50 + 66.67) / 2 = 58.33, the "58,3" the
        // table shows.
        QVERIFY(qAbs(p.punti[1].media - (50.0 + 200.0 / 3) / 2) < 1e-9);
        QCOMPARE(*p.punti[1].punteggio, 12.5);
        QCOMPARE(*p.punti[1].superato, true);

        // Weakest first: Gamma (nothing mastered), Alfa (one of three), Beta (both).
        QCOMPARE(p.argomenti.size(), 3);
        QCOMPARE(p.argomenti[0].descrizione, QString("Gamma"));
        QCOMPARE(p.argomenti[1].descrizione, QString("Alfa"));
        QCOMPARE(p.argomenti[2].descrizione, QString("Beta"));
        const auto* alfa = argomento(p, 1);
        // Coverage and mastery divide by this count: 3 seen of 3 valid gives 1.0, 1 mastered of 3
        // gives one third.
        QCOMPARE(alfa->validi, 3);        // the annulled question is not counted
        QCOMPARE(alfa->visti, 3);         // 2 only in the history, 3 in both
        QCOMPARE(alfa->padroneggiati, 1); // 3 right last; 1 and 2 wrong last
        // Only question 1 is marked among Alfa's questions, so the marked share is 1 / 3.
        QCOMPARE(alfa->segnati, 1);
        QCOMPARE(alfa->copertura, 1.0);
        QVERIFY(qAbs(alfa->padronanza - 1.0 / 3) < 1e-9);
        QVERIFY(qAbs(alfa->segnate - 1.0 / 3) < 1e-9);
        // Alfa's timed answers are 10 and 20 s for question 1, 4 s for question 2 and 30 s for
        // question 3; its 2 s put-off is left out, so the median of 4, 10, 20, 30 is 15.
        QCOMPARE(*alfa->medianaSecondi, 15.0); // 4, 10, 20, 30: put-offs are not answers
        QCOMPARE(alfa->cronometrate, 4);
        const auto* beta = argomento(p, 2);
        QCOMPARE(beta->validi, 2);
        QCOMPARE(beta->visti, 2);
        QCOMPARE(beta->padroneggiati, 2); // 5 wrong then right; 6 put off then right
        // Question 5 is marked and 6 is not, so 1 of 2 valid.
        QCOMPARE(beta->segnate, 0.5);
        // Sorted 3, 6, 8, 12: the middle two, 6 and 8, give 7.
        QCOMPARE(*beta->medianaSecondi, 7.0); // 3, 6, 8 and the old question's 12
        const auto* gamma = argomento(p, 3);
        QCOMPARE(gamma->validi, 1);
        // Question 7 is listed in the interrupted test but never answered, and its record is all
        // zero.
        QCOMPARE(gamma->visti, 0);
        QCOMPARE(gamma->copertura, 0.0);
        QVERIFY(!gamma->medianaSecondi);

        QCOMPARE(p.tempi.size(), 3);              // the interrupted test has its times
        // Test 1's put-off of 2 s is left out; sorted 4, 6, 10, 12, the middle two give 8.
        QCOMPARE(p.tempi[0].medianaSecondi, 8.0); // 10, 4, 6, 12
        // Sorted 3, 8, 20: the middle is 8; the 1 s put-off is left out.
        QCOMPARE(p.tempi[1].medianaSecondi, 8.0); // 20, 8, 3
        QCOMPARE(p.tempi[2].medianaSecondi, 30.0);
        QCOMPARE(p.tempi[2].inizio, giorno(3).toMSecsSinceEpoch());
        QVERIFY(!p.Vuoto());
    }

    // The figures read on two connections at once equal those read on one.
    void twoConnectionsReadTheSameAsOne() {
        scriviFixture();
        // The first figures use a bank, a statistics file and a history opened here and passed in,
        // while `storia` stays open; the second call opens its own, so both read the same files
        // over separate connections.
        cDocumento banca;
        banca.LoadFromText(PercorsoProgramma("tq_d.bin"));
        cRecordBase rb;
        rb.OpenExisting(PercorsoProgramma("tq_d.bin.rec"));
        const cStoria storia(cStoria::PercorsoPer("tq_d.bin"));
        const cProgressi una = cProgressi::Calcola(banca, &rb, cProgressi::Leggi(storia));
        const cProgressi due = cProgressi::Calcola();
        QCOMPARE(due.tempi.size(), una.tempi.size());
        for (qsizetype i = 0; i < una.tempi.size(); ++i)
            QCOMPARE(due.tempi[i].medianaSecondi, una.tempi[i].medianaSecondi);
        // Sizes come from the first result; the tests' count is compared above, the topics' count
        // is not.
        for (qsizetype i = 0; i < una.argomenti.size(); ++i)
            QCOMPARE(due.argomenti[i].medianaSecondi, una.argomenti[i].medianaSecondi);
    }

    // Without statistics or history there is nothing to show, and looking creates no file.
    void nothingYetAndNoFileCreated() {
        // Only the bank is written: no statistics file and no history.
        QVERIFY(ScriviFile(PercorsoProgramma("tq_d.bin"), bancaProva()));
        gNomeFile = "tq_d.bin";
        const cProgressi p = cProgressi::Calcola();
        QVERIFY(p.Vuoto());
        // Calcola must only read: neither file may exist after it runs.
        QVERIFY(!QFile::exists(PercorsoProgramma("tq_d.storia.db")));
        QVERIFY(!QFile::exists(PercorsoProgramma("tq_d.bin.rec")));
    }

    // A history store that is not a database is named; the statistics are still shown.
    void unreadableHistoryKeepsTheStatistics() {
        QVERIFY(ScriviFile(PercorsoProgramma("tq_d.bin"), bancaProva()));
        gNomeFile = "tq_d.bin";
        scriviRecord(1, 3, 1, 2, 2);
        // A history file of 4096 'x' bytes that is not a database.
        QVERIFY(ScriviFile(PercorsoProgramma("tq_d.storia.db"), QByteArray(4096, 'x')));
        const cProgressi p = cProgressi::Calcola();
        QVERIFY(!p.errore.isEmpty());
        // The history part is empty while topic figures still come from the statistics record:
        // question 1 alone makes Alfa's seen count 1.
        QVERIFY(p.punti.isEmpty());
        QCOMPARE(argomento(p, 1)->visti, 1);
        // The unreadable file is left exactly as it was.
        QCOMPARE(LeggiFile(PercorsoProgramma("tq_d.storia.db")), QByteArray(4096, 'x'));
    }

    // The "campo" column is the field as Campo writes it; the "riletto" column is what LeggiCsv
    // gives back from a whole document.
    void csvFieldsAndRecords_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("campo");   // as written
        QTest::addColumn<QString>("riletto"); // as a spreadsheet reads it back
        QTest::newRow("plain") << "Alfa"
                               << "Alfa"
                               << "Alfa";
        // The field separator is ";", so a field holding one is quoted.
        QTest::newRow("separator") << "a;b"
                                   << "\"a;b\""
                                   << "a;b";
        QTest::newRow("quotes doubled") << "detto \"così\""
                                        << "\"detto \"\"così\"\"\""
                                        << "detto \"così\"";
        QTest::newRow("line break") << "uno\ndue"
                                    << "\"uno\ndue\""
                                    << "uno\ndue";
        QTest::newRow("CR LF inside") << "uno\r\ndue"
                                      << "\"uno\r\ndue\""
                                      << "uno\r\ndue";
        // A field that would start a formula gets a leading apostrophe, and reading it back keeps
        // the apostrophe.
        QTest::newRow("a formula is text") << "=SOMMA(A1)"
                                           << "'=SOMMA(A1)"
                                           << "'=SOMMA(A1)";
        QTest::newRow("a leading minus in words") << "-x"
                                                  << "'-x"
                                                  << "'-x";
        QTest::newRow("a formula after a tab") << "\t=SOMMA(A1)"
                                               << "'\t=SOMMA(A1)"
                                               << "'\t=SOMMA(A1)";
        // The apostrophe goes before the carriage return, and the carriage return also makes the
        // field quoted.
        QTest::newRow("a formula after a carriage return") << "\r@x"
                                                           << "\"'\r@x\""
                                                           << "'\r@x";
        // A number keeps its minus sign; only words starting with "-" get the apostrophe.
        QTest::newRow("a negative number stays") << "-5"
                                                 << "-5"
                                                 << "-5";
        // With ";" as the separator, a decimal comma needs no quoting.
        QTest::newRow("a decimal comma stays") << "12,50"
                                               << "12,50"
                                               << "12,50";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void csvFieldsAndRecords() {
        QFETCH(QString, testo);
        QFETCH(QString, campo);
        QFETCH(QString, riletto);
        QCOMPARE(ModCsv::Campo(testo), campo);
        // Documento takes rows of fields: here the tested text sits between two plain fields, with
        // a second row after it.
        const QByteArray doc = ModCsv::Documento({{"primo", testo, "ultimo"}, {"x", "y", "z"}});
        // The document opens with the byte order mark, which LeggiCsv reports through `bom`, and
        // then the first field with its separator.
        QVERIFY(doc.startsWith("\xEF\xBB\xBFprimo;"));
        // Records end with CR LF, including the last.
        QVERIFY(doc.endsWith(";z\r\n"));
        bool bom = false, ok = false;
        const QList<QStringList> righe = LeggiCsv(doc, &bom, &ok);
        QVERIFY(bom && ok);
        // The neighbouring fields and the second row come back in place, so quoting neither split
        // nor merged fields or records.
        QCOMPARE(righe, (QList<QStringList>{{"primo", riletto, "ultimo"}, {"x", "y", "z"}}));
    }

    // The statistics of a bank as the statistics window lists them, one column each.
    void statisticsCsvReadBack() {
        scriviFixture();
        QByteArray csv;
        QString errore;
        // CsvBanca exports the bank named by gNomeFile and reports failure through its return
        // value and `errore`.
        QVERIFY(ModEsportaStatistiche::CsvBanca(csv, errore));
        bool bom = false, ok = false;
        const QList<QStringList> righe = LeggiCsv(csv, &bom, &ok);
        QVERIFY(bom && ok);
        // One header and six questions: the annulled one of the seven is left out.
        QCOMPARE(righe.size(), 1 + 6); // the annulled question is left out
        QCOMPARE(righe[0], (QStringList{"Codice", "N. gazzetta", "Argomento", "Testo", "Visualizzazioni",
                                        "Esatte", "Errate", "Contrassegnata errata"}));
        // Question 1: code 1, number 101, topic Alfa, its text, then its record's 3 seen, 1 right,
        // 2 wrong and the marked flag.
        QCOMPARE(righe[1], (QStringList{"1", "101", "Alfa", "Uno?", "3", "1", "2", "sì"}));
        // The text's line break tag comes back as a newline, and its ";" and quotes survive the
        // quoting.
        QCOMPARE(righe[2][3], QString("Due: prima riga\nseconda; \"riga\""));
        // Question 2 has no statistics record, so its counts are 0 and it is not marked.
        QCOMPARE(righe[2].mid(4), (QStringList{"0", "0", "0", "no"}));
        // Row 5 is question 6, because question 4 is left out; its text starting with "=" gets the
        // apostrophe.
        QCOMPARE(righe[5].mid(0, 4), (QStringList{"6", "106", "Beta", "'=Sei?"}));
    }

    // The tests table names the topic and the order as the start screen does, the codes beside them.
    void testsCsvNamesTopicAndOrder_data() {
        QTest::addColumn<qint32>("argomento");
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<qint32>("ordine");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<qint64>("origine");
        QTest::addColumn<QStringList>("attese");
        // Topic 0 is exported as all topics; order 0 is named random; the number columns keep the
        // raw codes.
        QTest::newRow("all topics, random") << 0 << "" << 0 << "allenamento" << qint64(0)
                                            << QStringList{"TUTTI GLI ARGOMENTI", "0", "Casuale", "0"};
        QTest::newRow("a topic, wrong first")
            << 3 << "Informatica" << 1 << "allenamento" << qint64(0)
            << QStringList{"Informatica", "3", "Prima le risposte errate", "1"};
        QTest::newRow("the daily review")
            << 0 << "" << 5 << "allenamento" << qint64(0)
            << QStringList{"TUTTI GLI ARGOMENTI", "0", "Ripasso del giorno", "5"};
        // Order -1 takes its name from the test: "esame" makes it an exam.
        QTest::newRow("an exam") << 0 << "" << -1 << "esame" << qint64(0)
                                 << QStringList{"TUTTI GLI ARGOMENTI", "0", "Simulazione d'esame", "-1"};
        // Order -1 on a training test with a non-zero origin is named as a retry of errors.
        QTest::newRow("a retry") << 2 << "Beta" << -1 << "allenamento" << qint64(7)
                                 << QStringList{"Beta", "2", "Ripetizione degli errori", "-1"};
        QTest::newRow("a resumed test of an old session")
            << 0 << "" << -1 << "allenamento" << qint64(0)
            << QStringList{"TUTTI GLI ARGOMENTI", "0", "Ordine del test ripreso", "-1"};
        // An order code with no name is labelled as a resumed test, while its number column keeps
        // the raw 9.
        QTest::newRow("an order unknown to this version")
            << 0 << "" << 9 << "allenamento" << qint64(0)
            << QStringList{"TUTTI GLI ARGOMENTI", "0", "Ordine del test ripreso", "9"};
    }
    void testsCsvNamesTopicAndOrder() {
        QFETCH(qint32, argomento);
        QFETCH(QString, descrizione);
        QFETCH(qint32, ordine);
        QFETCH(QString, modo);
        QFETCH(qint64, origine);
        QFETCH(QStringList, attese);
        // Only the fields that the four columns depend on are set; CsvTest exports a list of
        // tests.
        cStoria::cTest t;
        t.id = 1;
        t.argomento = argomento;
        t.descrizioneArgomento = descrizione;
        t.ordine = ordine;
        t.modo = modo;
        t.origine = origine;
        bool ok = false;
        // The byte order mark is not checked here, hence the null pointer.
        const QList<QStringList> righe = LeggiCsv(ModEsportaStoria::CsvTest({t}), nullptr, &ok);
        QVERIFY(ok);
        QCOMPARE(righe.size(), 2);
        // Columns 5 to 8 are the topic name, the topic number, the order name and the order
        // number.
        QCOMPARE(righe[1].mid(5, 4), attese);
    }

    void historyCsvReadBack() {
        scriviFixture();
        QByteArray test, risposte;
        QString errore;
        // `false` exports the tests table and `true` the answers table.
        QVERIFY(ModEsportaStoria::Csv(false, test, errore));
        QVERIFY(ModEsportaStoria::Csv(true, risposte, errore));
        bool ok = false;
        const QList<QStringList> t = LeggiCsv(test, nullptr, &ok);
        QVERIFY(ok);
        // One header and all three tests, the interrupted one included.
        QCOMPARE(t.size(), 1 + 3);
        QCOMPARE(t[0].size(), 19);
        QCOMPARE(t[0].mid(5, 4), (QStringList{"Argomento", "N. argomento", "Ordine", "N. ordine"}));
        QCOMPARE(t[0].mid(11, 8),
                 (QStringList{"Quesiti", "Esatte", "Errate", "Non date", "Percentuale esatte", "Punteggio",
                              "Superato", "Ripete gli errori del test"}));
        QCOMPARE(t[1].mid(2, 3), (QStringList{"2026-01-01 10:00:00", "2026-01-01 11:00:00", "allenamento"}));
        // Test 1: 4 questions, 2 right, 2 wrong, 0 not given, 50,0 % with a decimal comma.
        QCOMPARE(t[1].mid(11, 5), (QStringList{"4", "2", "2", "0", "50,0"}));
        // The exam's 66,7 %, its score with two decimals, and passed.
        QCOMPARE(t[2].mid(15, 3), (QStringList{"66,7", "12,50", "sì"}));
        QCOMPARE(t[3][3], QString()); // interrupted: no end
        const QList<QStringList> r = LeggiCsv(risposte, nullptr, &ok);
        QVERIFY(ok);
        // 5 answers in test 1, 4 in test 2 and 1 in test 3, put-offs included.
        QCOMPARE(r.size(), 1 + 10);
        QCOMPARE(r[0], (QStringList{"Test", "Posizione", "Codice", "Chiave", "Argomento", "Risposta data",
                                    "Risposta corretta", "Esito", "Secondi", "Ora"}));
        // The first answer: topic 1, letter A given, A correct, right, 10 s written with three
        // decimals.
        QCOMPARE(r[1].mid(4, 5), (QStringList{"1", "A", "A", "esatta", "10,000"}));
        // A put-off has no letter given.
        QCOMPARE(r[2].mid(5, 3), (QStringList{"", "A", "rinviata"}));
        QCOMPARE(r[1][9], QString("2026-01-01 10:00:01"));
    }

    // The window with nothing to show says so, without axes.
    void emptyWindowSaysSo() {
        QVERIFY(ScriviFile(PercorsoProgramma("tq_d.bin"), bancaProva()));
        gNomeFile = "tq_d.bin";
        QStringList visto;
        int grafici = -1;
        // The hook runs on the shown dialog: it counts chart views and collects the text of every
        // visible label.
        m_ambiente->registro.suDialogo = [&](QDialog& d) {
            QCOMPARE(d.objectName(), QString("frmProgressi"));
            grafici = int(d.findChildren<QChartView*>().size());
            for (auto* l : d.findChildren<QLabel*>())
                if (l->isVisible()) visto << l->text();
        };
        // Closing without choosing a topic returns an empty optional.
        QVERIFY(!ModProgressi::Apri(nullptr));
        QCOMPARE(grafici, 0);
        QCOMPARE(visto,
                 QStringList{"Non c'è ancora niente da mostrare: nessun test concluso e nessun quesito visto "
                             "finora.\n\nSvolgi un test: qui vedrai il punteggio nel tempo, gli argomenti da "
                             "rafforzare e i tempi di risposta."});
    }

    // A history without a review schedule shows its charts, and the review tab says there is none yet.
    void tabsWithAndWithoutData() {
        scriviFixture();
        cProgressi p = cProgressi::Calcola();
        // Emptying the forecast and the recall share stands for a history with no review schedule
        // yet.
        p.previsione.clear(); // no review schedule yet
        p.recupero.clear();
        frmProgressi f(p);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto* schede = f.findChild<QTabWidget*>("tabProgressi");
        QCOMPARE(schede->count(), 7);
        QStringList titoli;
        for (int i = 0; i < 7; ++i)
            titoli << schede->tabText(i);
        // The "&" marks keyboard mnemonics; enterOnATopicRowReturnsIt reaches the topics tab with
        // Alt+A.
        QCOMPARE(titoli,
                 (QStringList{"&Punteggio", "&Argomenti", "&Tempi", "&Ripasso", "E&same", "Ca&lendario", "&Memoria"}));
        for (const char* nome : {"grPunteggio", "grArgomenti", "grTempiArgomenti", "grTempiTest"}) {
            auto* v = f.findChild<QChartView*>(nome);
            QVERIFY2(v, nome);
            QVERIFY(v->accessibleName().startsWith("Grafico: "));
        }
        QCOMPARE(
            f.findChild<QLabel*>("lbRipassoVuoto")->text(),
            QString("Nessun ripasso in programma finora: le previsioni compariranno dopo i primi test."));
        // The numbers of the charts, in tables: the newest test first.
        auto* punteggio = f.findChild<QTableView*>("lvPunteggio");
        QCOMPARE(punteggio->model()->rowCount(), 2);
        QStringList riga;
        for (int c = 0; c < 7; ++c)
            riga << punteggio->model()->index(0, c).data().toString();
        // The newest test comes first: the exam. Its score is read against a maximum of 3, one
        // point for each of its 3 questions, so 12.50 / 3 = 416,7 %, and 58,3 is the moving mean.
        QCOMPARE(riga, (QStringList{QLocale(QLocale::Italian).toString(giorno(2), "dd/MM/yyyy HH:mm"),
                                    "esame", "2 su 3", "66,7", "58,3", "12,50 su 3 (416,7 %)", "superato"}));
        auto* argomenti = f.findChild<QTableView*>("lvArgomenti");
        QCOMPARE(argomenti->model()->index(1, 0).data().toString(), QString("Alfa"));
        // Alfa is the second row, after Gamma: coverage 100,0 % and mastery 33,3 %, as computed
        // from the fixture.
        QCOMPARE(argomenti->model()->index(1, 3).data().toString(), QString("100,0 %"));
        QCOMPARE(argomenti->model()->index(1, 4).data().toString(), QString("33,3 %"));
        auto* tempi = f.findChild<QTableView*>("lvTempiArgomenti");
        // 15,0 is Alfa's median in seconds from the fixture.
        QCOMPARE(tempi->model()->index(0, 2).data().toString(), QString("15,0"));
    }

    // A failed exam sits below the pass mark and below a good training test, on the one axis of shares;
    // a profile with other marks moves both.
    void examsAsShareOfTheirMaximum_data() {
        QTest::addColumn<QString>("puntiEsatta");
        QTest::addColumn<QString>("soglia");
        QTest::addColumn<double>("quota");
        QTest::addColumn<QString>("nomeSoglia");
        QTest::addColumn<double>("lineaSoglia");
        QTest::addColumn<QString>("cella");
        // Default profile: the exam's 27.5 of a maximum of 40 is 68.75 %, below a pass line at 70.
        QTest::newRow("the default profile")
            << ""
            << "" << 68.75 << "Soglia d'esame (70 %)" << 70.0 << "27,50 su 40 (68,8 %)";
        // Two points for each right answer make the maximum 80: 27.5 / 80 = 34.375 %, and a pass
        // mark of 60 is 60 / 80 = 75 %.
        QTest::newRow("two points a right answer, pass at 60")
            << "2"
            << "60" << 34.375 << "Soglia d'esame (75 %)" << 75.0 << "27,50 su 80 (34,4 %)";
    }
    void examsAsShareOfTheirMaximum() {
        QFETCH(QString, puntiEsatta);
        QFETCH(QString, soglia);
        QFETCH(double, quota);
        QFETCH(QString, nomeSoglia);
        QFETCH(double, lineaSoglia);
        QFETCH(QString, cella);
        // The points below are built by hand, not computed from files; only the exam settings
        // written here change between the rows.
        gNomeFile = "tq_l.bin";
        if (!puntiEsatta.isEmpty()) ModImpostazioni::Scrivi("EsameL_PuntiEsatta", puntiEsatta);
        if (!soglia.isEmpty()) ModImpostazioni::Scrivi("EsameL_Soglia", soglia);
        cProgressi p;
        const qint64 ora = QDateTime(QDate(2026, 3, 1), QTime(9, 0)).toMSecsSinceEpoch();
        cProgressi::cPunto allenamento;
        allenamento.test = 1;
        allenamento.inizio = ora;
        allenamento.quesiti = 100;
        allenamento.esatte = 91;
        allenamento.percentuale = allenamento.media = 91;
        cProgressi::cPunto esame;
        esame.test = 2;
        // 86400000 ms is one day, so the exam falls one day after the training test.
        esame.inizio = ora + 86400000;
        esame.esame = true;
        esame.quesiti = 40;
        esame.esatte = 30;
        // The exam's plain share of right answers is 75 %; the chart is expected to plot its score
        // as a share of the maximum instead.
        esame.percentuale = 75;
        esame.media = 83;
        esame.punteggio = 27.5;
        esame.superato = false;
        p.punti = {allenamento, esame};
        frmProgressi f(p);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QChart* grafico = f.findChild<QChartView*>("grPunteggio")->chart();
        QHash<QString, QXYSeries*> serie;
        for (QAbstractSeries* s : grafico->series())
            serie.insert(s->name(), qobject_cast<QXYSeries*>(s));
        // Four series: training tests, failed exams, the five-test moving mean, and the pass line,
        // whose name carries the pass mark as a share.
        QCOMPARE(serie.keys().size(), 4);
        QVERIFY(serie.contains("Allenamento") && serie.contains("Esami non superati") &&
                serie.contains("Media mobile (5 test)"));
        QVERIFY2(serie.contains(nomeSoglia), qPrintable(serie.keys().join(", ")));
        QCOMPARE(serie["Esami non superati"]->points(),
                 (QList<QPointF>{QPointF(double(esame.inizio), quota)}));
        // The pass line is flat: both of its ends sit at the same share.
        QCOMPARE(serie[nomeSoglia]->at(0).y(), lineaSoglia);
        QCOMPARE(serie[nomeSoglia]->at(1).y(), lineaSoglia);
        const QList<QAbstractAxis*> y = serie["Allenamento"]->attachedAxes();
        // Failed exams and the pass line use the training series' axes, so every share lies on one
        // y axis.
        for (const QString& nome : {QString("Esami non superati"), nomeSoglia})
            QCOMPARE(serie[nome]->attachedAxes(), y);
        QVERIFY(!grafico->legend()->markers().isEmpty());
        auto* tabella = f.findChild<QTableView*>("lvPunteggio");
        // Row 0 is the newest test, the exam; the training test in row 1 has no score.
        QCOMPARE(tabella->model()->index(0, 5).data().toString(), cella);
        QCOMPARE(tabella->model()->index(0, 6).data().toString(), QString("non superato"));
        QCOMPARE(tabella->model()->index(1, 5).data().toString(), QString());
    }

    // On a small screen as on a large one, every table shows its columns without sideways scrolling and
    // the long topic names whole.
    void tablesReadableAtBothSizes_data() {
        QTest::addColumn<QSize>("dimensione");
        // The window sizes tried, named after the screens they have to fit.
        QTest::newRow("1024x768") << QSize(980, 700);
        QTest::newRow("1920x1080") << QSize(1536, 864);
    }
    void tablesReadableAtBothSizes() {
        QFETCH(QSize, dimensione);
        scriviFixture();
        cProgressi p = cProgressi::Calcola();
        // Long topic names push the tables toward their widest.
        const QString lungo = "Anagrafe, stato civile e documentazione amministrativa";
        for (auto& a : p.argomenti)
            a.descrizione = a.codice == 1 ? lungo : "Pubblico impiego, anticorruzione e trasparenza";
        const QDate oggi = QDate::currentDate();
        for (int g = 0; g < 30; ++g)
            p.previsione.insert(oggi.addDays(g), g % 3);
        p.recupero = {{1, 0.8125}, {2, 0.5}};
        frmProgressi f(p);
        f.resize(dimensione);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto* schede = f.findChild<QTabWidget*>("tabProgressi");
        const struct {
            int scheda;
            const char* tabella;
        } tabelle[] = {{0, "lvPunteggio"}, {1, "lvArgomenti"},  {2, "lvTempiArgomenti"},
                       {2, "lvTempiTest"}, {3, "lvPrevisione"}, {3, "lvRecupero"}};
        for (const auto& t : tabelle) {
            // Each table is checked on its own tab, since it is laid out only once shown.
            schede->setCurrentIndex(t.scheda);
            QAbstractItemView* v = f.findChild<QTableView*>(t.tabella);
            QTRY_VERIFY(v->isVisible());
            QTest::qWait(20);
            // A horizontal scroll bar maximum of 0 means no sideways scrolling is needed.
            QVERIFY2(v->horizontalScrollBar()->maximum() == 0, t.tabella);
            for (int c = 0; c < v->model()->columnCount(); ++c)
                QVERIFY2(static_cast<QTableView*>(v)->columnWidth(c) >= v->sizeHintForColumn(c) - 1,
                         qPrintable(QStringLiteral("%1, colonna %2: %3 < %4")
                                        .arg(t.tabella)
                                        .arg(c)
                                        .arg(static_cast<QTableView*>(v)->columnWidth(c))
                                        .arg(v->sizeHintForColumn(c))));
        }
        auto* argomenti = f.findChild<QTableView*>("lvArgomenti");
        const QModelIndex primo = argomenti->model()->index(0, 0);
        // The tooltip carries the whole name, so a name cut short in the cell can still be read in
        // full.
        QCOMPARE(primo.data(Qt::ToolTipRole).toString(), primo.data().toString()); // whole, on pointing
    }

    // The review tab from the schedule's figures: reviews per day and recall per topic, in charts and tables.
    void reviewTabWithAForecast() {
        scriviFixture();
        cProgressi p = cProgressi::Calcola();
        const QDate oggi = QDate::currentDate();
        for (int g = 0; g < 30; ++g)
            p.previsione.insert(oggi.addDays(g), g == 0 ? 12 : g == 3 ? 4 : 0);
        // Pairs of topic code and recall share: topic 1 at 0.8125 is shown as 81,3 %.
        p.recupero = {{1, 0.8125}, {2, 0.5}};
        frmProgressi f(p);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // With a forecast there is no empty-schedule label, and the two charts take its place.
        QVERIFY(!f.findChild<QLabel*>("lbRipassoVuoto"));
        QVERIFY(f.findChild<QChartView*>("grPrevisione"));
        QVERIFY(f.findChild<QChartView*>("grRecupero"));
        auto* giorni = f.findChild<QTableView*>("lvPrevisione");
        QCOMPARE(giorni->model()->rowCount(), 30);
        QCOMPARE(giorni->model()->index(0, 1).data().toString(), QString("12"));
        QCOMPARE(giorni->model()->index(3, 0).data().toString(),
                 QLocale(QLocale::Italian).toString(oggi.addDays(3), "ddd dd/MM/yyyy"));
        auto* recupero = f.findChild<QTableView*>("lvRecupero");
        QCOMPARE(recupero->model()->index(0, 0).data().toString(), QString("Alfa"));
        QCOMPARE(recupero->model()->index(0, 1).data().toString(), QString("81,3 %"));

        // Forecast days without reviews and no recall known: nothing yet.
        cProgressi zero = cProgressi::Calcola();
        zero.previsione.clear();
        zero.recupero.clear();
        zero.previsione.insert(oggi, 0);
        QVERIFY(zero.NessunRipasso());
    }

    // A click on a topic's bar closes the window with that topic.
    void clickOnABarReturnsItsTopic() {
        scriviFixture();
        m_ambiente->registro.suDialogo = [](QDialog& d) {
            auto* schede = d.findChild<QTabWidget*>("tabProgressi");
            QTabBar* barra = schede->tabBar();
            // Clicking the tab's rectangle goes through the tab bar's own mouse handling rather
            // than setting the index.
            QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(1).center());
            QCOMPARE(schede->currentIndex(), 1);
            auto* vista = d.findChild<QChartView*>("grArgomenti");
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            QTest::qWait(100); // the chart lays out once shown
            // Index 1 of the chart is the middle topic of the three: Alfa.
            QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, puntoBarra(vista, 1));
        };
        QCOMPARE(ModProgressi::Apri(nullptr), std::optional<qint32>(1));
    }

    // The keyboard reaches the same: the topics' table, a row, Enter.
    void enterOnATopicRowReturnsIt() {
        scriviFixture();
        m_ambiente->registro.suDialogo = [](QDialog& d) {
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            // Alt+A is the mnemonic of the "&Argomenti" tab.
            QTest::keyClick(&d, Qt::Key_A, Qt::AltModifier);
            auto* tabella = d.findChild<QTableView*>("lvArgomenti");
            QTRY_VERIFY(tabella->isVisible());
            tabella->setFocus(); // the first row, Gamma, becomes current
            // Rows follow the weakest-first order, so row 0 is Gamma.
            QCOMPARE(tabella->currentIndex().row(), 0);
            QTest::keyClick(tabella, Qt::Key_Down); // Alfa
            auto* esercita = d.findChild<QPushButton*>("cmdEsercita");
            // The practice button is enabled once a row is current.
            QVERIFY(esercita->isEnabled());
            // Return on the row closes the window with that row's topic, Alfa, code 1.
            QTest::keyClick(tabella, Qt::Key_Return);
        };
        QCOMPARE(ModProgressi::Apri(nullptr), std::optional<qint32>(1));
    }

    // From the start screen: the topic chosen starts a test on it, wrong answers first.
    void startScreenStartsTheChosenTopic() {
        scriviFixture();
        gNomeFileConcorso = "tq_d.bin";
        // Mostra returns a guarded pointer, which becomes null once the start screen is destroyed.
        QPointer<frmStart> s = frmStart::Mostra();
        QVERIFY(QTest::qWaitForWindowExposed(s));
        m_ambiente->registro.suDialogo = [](QDialog& d) {
            // The hook runs on every dialog shown; only the progress window is answered here.
            if (d.objectName() != "frmProgressi") return;
            auto* tabella = d.findChild<QTableView*>("lvArgomenti");
            tabella->selectRow(0); // Gamma, the weakest
            QTest::mouseClick(d.findChild<QPushButton*>("cmdEsercita"), Qt::LeftButton);
        };
        QTest::mouseClick(s->findChild<QPushButton*>("cmdProgressi"), Qt::LeftButton);
        // Choosing a topic is expected to close the start screen.
        QTRY_VERIFY(s.isNull());
        QCOMPARE(gIDArgomento, 3);
        QCOMPARE(gDescrizioneArgomento, QString("Gamma"));
        // The test starts on the chosen topic with wrong answers first.
        QCOMPARE(gOrdine, int(ModFunzioni::OrdinePrimaErrate));
        QTRY_VERIFY(!QApplication::topLevelWidgets().isEmpty());
        // Gamma's only valid question is code 7, so the new test holds just that one; Item counts
        // from 1.
        QVERIFY(gQuesiti && gQuesiti->Count() == 1);
        QCOMPARE(gQuesiti->Item(1)->Codice, 7);
    }

    // The export menu, opened and chosen with keys, writes the file the dialog names.
    void exportMenuWritesTheChosenTable_data() {
        QTest::addColumn<int>("voce");
        QTest::addColumn<QString>("proposto");
        QTest::addColumn<QString>("intestazione");
        // The proposed name is the bank's base name with a suffix for the table; the expected row
        // counts are 7, 4 and 11.
        QTest::newRow("statistics") << 0 << "tq_d-statistiche.csv"
                                    << "Codice";
        QTest::newRow("tests") << 1 << "tq_d-test.csv"
                               << "Test";
        QTest::newRow("answers") << 2 << "tq_d-risposte.csv"
                                 << "Test";
    }
    void exportMenuWritesTheChosenTable() {
        QFETCH(int, voce);
        QFETCH(QString, proposto);
        QFETCH(QString, intestazione);
        scriviFixture();
        // The chosen path has no extension, so the file is expected at this path plus ".csv".
        const QString scelto = PercorsoProgramma("esportato"); // no extension: ".csv" is added
        m_ambiente->registro.file << scelto;
        frmProgressi f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Space on the button opens its menu and blocks until the menu closes, so this timer must
        // run first and drive the menu from inside it.
        QTimer::singleShot(50, [voce] {
            QWidget* menu = QApplication::activePopupWidget();
            QVERIFY(menu);
            for (int i = 0; i <= voce; ++i) // the first Down lights the first entry
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        auto* esporta = f.findChild<QPushButton*>("cmdEsporta");
        esporta->setFocus();
        QTest::keyClick(esporta, Qt::Key_Space);
        // Waits until the file dialog has been asked for exactly once.
        QTRY_COMPARE(m_ambiente->registro.richiesteFile.size(), 1);
        QCOMPARE(m_ambiente->registro.richiesteFile[0].nomeFile, proposto);
        QCOMPARE(m_ambiente->registro.richiesteFile[0].filtro, QString("File CSV (*.csv)|*.csv|"));
        // A successful export shows no message.
        QVERIFY(m_ambiente->registro.messaggi.isEmpty());
        bool bom = false, ok = false;
        const auto righe = LeggiCsv(LeggiFile(scelto + ".csv"), &bom, &ok);
        QVERIFY(bom && ok);
        QCOMPARE(righe[0][0], intestazione);
        // A header row plus 6 statistics rows, 3 tests or 10 answers.
        QCOMPARE(righe.size(), voce == 0 ? 7 : voce == 1 ? 4 : 11);
    }

    // A file that cannot be written is told; nothing is left behind.
    void exportThatFailsIsTold() {
        scriviFixture();
        // A path inside a directory that does not exist, so writing fails.
        m_ambiente->registro.file << "/nonexistent/cartella/x.csv";
        frmProgressi f;
        // Esporta is called directly, without the menu.
        f.Esporta(frmProgressi::Esportazione::Test);
        QCOMPARE(m_ambiente->registro.messaggi.size(), 1);
        QVERIFY(m_ambiente->registro.messaggi[0].testo.startsWith(
            "Impossibile salvare il file /nonexistent/cartella/x.csv: "));
        // One message, with the error icon, naming the path that could not be written.
        QCOMPARE(m_ambiente->registro.messaggi[0].icona, ModFinestre::Icona::Errore);
    }
};

// QTEST_MAIN creates the application and runs every private slot in turn, with init before it and
// cleanup after it; the moc include below is needed because the class with Q_OBJECT is declared in
// this .cpp file.
QTEST_MAIN(TestProgressi)
#include "tst_progressi.moc"
