// Test composition: sorters, the randomised order and the extraction of a test.
#include "aiuti.h"

#include "bank/cdocumento.h"
#include "common/avvisi.h"
#include "common/cartella.h"
#include "common/casuale.h"
#include "common/errore.h"
#include "compose/ctqsorter.h"
#include "compose/estrazione.h"
#include "state/crecordbase.h"
#include "state/modglobal.h"

#include <QDir>
#include <QtTest>

using namespace Aiuti;
using namespace ModGlobal;

namespace {
// Codes 1-12, gazette numbers 201-212. Topic A: 1-4, B: 5-9, C: 10-12; 3 and 8 annulled.
// Answer r of question c reads "q<c>r<r>"; the correct answer is always the first.
QByteArray bancaProva() {
    QStringList r{"AM:A", "AM:B", "AM:C"};
    for (int c = 1; c <= 12; ++c) {
        const int argomento = c <= 4 ? 1 : c <= 9 ? 2 : 3;
        const int difficolta = c == 3 || c == 8 ? 9 : 1 + c % 3;
        r << QStringLiteral("QI:%1,%2,%3,1").arg(200 + c).arg(argomento).arg(difficolta)
          << QStringLiteral("QD:domanda %1").arg(c);
        for (int a = 1; a <= 4; ++a)
            r << QStringLiteral("R%1:q%2r%1").arg(a).arg(c);
    }
    return Banca(r);
}

class cAvvisiRegistrati : public IAvvisi {
public:
    QStringList testi;
    void Mostra(const QString& testo, const QString& titolo, Icona) override {
        testi << titolo + "|" + testo;
    }
};

class cSorterFisso : public IQuesitoSorter {
public:
    std::function<QString(const cQuesito&)> f;
    QString GetOrder(const cQuesito& q) override { return f(q); }
};

} // namespace

class TestCompose : public QObject {
    Q_OBJECT

    std::unique_ptr<cCartellaProva> m_cartella;
    cAvvisiRegistrati m_avvisi;

    void scriviRecord(qint32 codice, qint32 visti, qint32 sbagliate, qint32 segno) {
        cRecordBase rb;
        const QString p = PercorsoProgramma("tq_d.bin.rec");
        if (!rb.OpenExisting(p)) QVERIFY(rb.CreateNew(p));
        cRecordSpec r;
        r.nVisualizzate = visti;
        r.nSbagliate = sbagliate;
        r.bnUltimoEsito = segno;
        rb.WriteRecord(codice, r);
    }

    QList<qint32> estrai(int ordine, int argomento = 0, int numero = 0, int iniziale = 1) {
        gOrdine = ordine;
        gIDArgomento = argomento;
        gNumero = numero;
        gIDIniziale = iniziale;
        ModFunzioni::EstraiQuesiti();
        return Codici(*gQuesiti);
    }

private slots:
    void init() {
        ModGlobal::Azzera();
        m_cartella = std::make_unique<cCartellaProva>();
        QVERIFY(ScriviFile(PercorsoProgramma("tq_d.bin"), bancaProva()));
        gNomeFile = "tq_d.bin";
        gDontMixAnswers = true;
        m_avvisi.testi.clear();
        ModAvvisi::Imposta(&m_avvisi);
        ModCasuale::FissaSeme(7);
    }
    void cleanup() {
        ModAvvisi::Imposta(nullptr);
        ModGlobal::Azzera();
        m_cartella.reset();
    }

    // --- sorter ---
    void sorterKeys_data() {
        QTest::addColumn<bool>("primaErrate");
        QTest::addColumn<bool>("soloErrate");
        QTest::addColumn<QList<int>>("record"); // shown, wrong, mark
        QTest::addColumn<int>("difficolta");
        QTest::addColumn<QString>("chiave");
        QTest::newRow("wrong first, marked") << true << false << QList<int>{4, 2, 2} << 1 << "04999980000004";
        QTest::newRow("wrong first, mark cleared")
            << true << false << QList<int>{4, 2, 1} << 1 << "10000000000004";
        QTest::newRow("wrong first, zero record")
            << true << false << QList<int>{0, 0, 0} << 1 << "10000000000000";
        QTest::newRow("least shown") << false << false << QList<int>{12, 3, 2} << 2 << "00000120000000";
        QTest::newRow("only wrong, zero record") << true << true << QList<int>{0, 0, 0} << 1 << "_SKIP_";
        QTest::newRow("only wrong, marked") << true << true << QList<int>{3, 1, 2} << 3 << "04999990000003";
        QTest::newRow("annulled though marked") << true << false << QList<int>{3, 1, 2} << 9 << "_SKIP_";
        // Counters past seven digits, or negative ones from a damaged file, stay within their group.
        QTest::newRow("views past seven digits")
            << false << false << QList<int>{20000000, 0, 0} << 1 << "99999990000000";
        QTest::newRow("negative views") << true << false << QList<int>{-5, 0, 0} << 1 << "10000000000000";
        QTest::newRow("wrong answers past the mark group")
            << true << false << QList<int>{1, 600000, 2} << 1 << "00000000000001";
        QTest::newRow("negative wrong answers")
            << true << true << QList<int>{1, -2000000000, 2} << 1 << "99999990000001";
    }
    void sorterKeys() {
        QFETCH(bool, primaErrate);
        QFETCH(bool, soloErrate);
        QFETCH(QList<int>, record);
        QFETCH(int, difficolta);
        QFETCH(QString, chiave);
        scriviRecord(5, record[0], record[1], record[2]);
        cTQSorter s;
        s.RecordBase = std::make_shared<cRecordBase>();
        QVERIFY(s.RecordBase->OpenExisting(PercorsoProgramma("tq_d.bin.rec")));
        s.PrimaErrate = primaErrate;
        s.SoloErrate = soloErrate;
        cQuesito q;
        q.Codice = 5;
        q.Difficolta = difficolta;
        QCOMPARE(s.GetOrder(q), chiave);
        const auto c = s.ChiaveDi(q);
        QCOMPARE(c.salta, chiave == "_SKIP_");
        if (!c.salta) QCOMPARE(QStringLiteral("%1").arg(c.numero, 14, 10, QLatin1Char('0')), chiave);
    }

    // --- randomised order ---
    void randomizedWithoutSorter() {
        cDocumento doc;
        doc.LoadFromText(PercorsoProgramma("tq_d.bin"));
        QCOMPARE(cQuesiti().GetRandomized(nullptr)->Count(), 0);
        QSet<QList<qint32>> ordini;
        for (int i = 0; i < 5; ++i) {
            const auto r = doc.Quesiti()->GetRandomized(nullptr);
            QList<qint32> c = Codici(*r);
            ordini.insert(c);
            std::sort(c.begin(), c.end());
            QCOMPARE(c, (QList<qint32>{1, 2, 4, 5, 6, 7, 9, 10, 11, 12}));
            QCOMPARE(r->ItemByCodice(4), doc.Quesiti()->Item(4)); // the same objects
        }
        QVERIFY(ordini.size() > 1); // reseeding does not restart the sequence
        QCOMPARE(doc.Quesiti()->Count(), 12);
    }

    void randomizedWithSorter() {
        cDocumento doc;
        doc.LoadFromText(PercorsoProgramma("tq_d.bin"));
        cSorterFisso s;
        s.f = [](const cQuesito&) { return QStringLiteral("_SKIP_"); };
        QCOMPARE(doc.Quesiti()->GetRandomized(&s)->Count(), 0);
        s.f = [](const cQuesito&) { return QStringLiteral("00000010000000"); };
        QCOMPARE(doc.Quesiti()->GetRandomized(&s)->Count(), 12); // annulled ones too
        s.f = [](const cQuesito& q) {
            return q.Codice % 2 ? QStringLiteral("00000030000000") : QStringLiteral("00000019999999");
        };
        const QList<qint32> c = Codici(*doc.Quesiti()->GetRandomized(&s));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(c[i] % 2, 0);
        // Keys that are not digits sort as text.
        s.f = [](const cQuesito& q) { return q.Codice == 4 ? QStringLiteral("a") : QStringLiteral("b"); };
        QCOMPARE(doc.Quesiti()->GetRandomized(&s)->Item(1)->Codice, 4);
        QVERIFY(m_avvisi.testi.isEmpty());
    }

    void randomizedReportsAFailingSorter() {
        cDocumento doc;
        doc.LoadFromText(PercorsoProgramma("tq_d.bin"));
        cTQSorter s; // no statistics file
        s.RecordBase = std::make_shared<cRecordBase>();
        QCOMPARE(doc.Quesiti()->GetRandomized(&s)->Count(), 0);
        QCOMPARE(m_avvisi.testi.size(), 1);
        const QStringList righe = m_avvisi.testi[0].split("\r\n");
        QCOMPARE(righe.size(), 8);
        QCOMPARE(righe[0],
                 "tormiquestquiz|ERRORE IN ESTRAZIONE DEI QUESITI (\"Nome o numero di file non valido\").");
        QCOMPARE(righe[1], "");
        QCOMPARE(righe[2],
                 "Questo errore potrebbe essere causato dalla mancanza di alcuni componenti di sistema.");
        QCOMPARE(righe[3], "Provare a scaricare e installare questo aggiornamento:");
        QVERIFY(righe[5].startsWith("    http"));
        QCOMPARE(righe[7],
                 "Dopo l'installazione provare a eseguire nuovamente Tormiquest senza reinstallarlo.");
    }

    // --- extraction ---
    void extractionCreatesTheStatisticsFile() {
        QVERIFY(!QFile::exists(PercorsoProgramma("tq_d.bin.rec")));
        QCOMPARE(estrai(ModFunzioni::OrdineMenoProposti).size(), 10);
        QCOMPARE(LeggiFile(PercorsoProgramma("tq_d.bin.rec")), QByteArray(240, '\0'));
        QVERIFY(gRecordBase->Initialized());
        for (const auto& q : *gQuesiti)
            QCOMPARE(q->RispostaData, 0);
    }

    void randomOrder() {
        QCOMPARE(estrai(ModFunzioni::OrdineCasuale, 0, 4).size(), 4);
        QList<qint32> c = estrai(ModFunzioni::OrdineCasuale, 2);
        std::sort(c.begin(), c.end());
        QCOMPARE(c, (QList<qint32>{5, 6, 7, 9}));
        QCOMPARE(estrai(ModFunzioni::OrdineCasuale, 0, 50).size(), 10); // more than there are
    }

    void wrongFirstOnlyWrongLeastShown() {
        scriviRecord(1, 10, 0, 0);
        scriviRecord(2, 5, 3, 2);
        scriviRecord(4, 0, 0, 0);
        scriviRecord(5, 3, 2, 1); // mark removed: sorts by views among the others
        scriviRecord(6, 2, 1, 2);
        scriviRecord(7, 1, 1, 2);
        scriviRecord(8, 9, 9, 2); // annulled
        scriviRecord(9, 7, 0, 0);
        scriviRecord(10, 1, 0, 0);
        scriviRecord(11, 2, 0, 0);
        scriviRecord(12, 4, 0, 0);
        QCOMPARE(estrai(ModFunzioni::OrdinePrimaErrate), (QList<qint32>{2, 7, 6, 4, 10, 11, 5, 12, 9, 1}));
        QCOMPARE(estrai(ModFunzioni::OrdineSoloErrate), (QList<qint32>{2, 7, 6}));
        QCOMPARE(estrai(ModFunzioni::OrdineSoloErrate, 2), (QList<qint32>{7, 6}));
        QCOMPARE(estrai(ModFunzioni::OrdinePrimaErrate, 0, 2), (QList<qint32>{2, 7}));
        const QList<qint32> meno = estrai(ModFunzioni::OrdineMenoProposti);
        QCOMPARE(meno.mid(0, 1), QList<qint32>{4});
        QCOMPARE(QSet<qint32>(meno.begin() + 1, meno.begin() + 3), (QSet<qint32>{7, 10}));
        QCOMPARE(QSet<qint32>(meno.begin() + 3, meno.begin() + 5), (QSet<qint32>{6, 11}));
        QCOMPARE(meno.mid(5), (QList<qint32>{5, 12, 2, 9, 1}));
    }

    void onlyWrongOnFreshFileIsEmpty() { QCOMPARE(estrai(ModFunzioni::OrdineSoloErrate).size(), 0); }

    void gazetteOrder_data() {
        QTest::addColumn<int>("argomento");
        QTest::addColumn<int>("iniziale");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QList<qint32>>("attesi");
        QTest::addColumn<int>("inizialeDopo");
        QTest::newRow("whole bank from 1")
            << 0 << 1 << 0 << QList<qint32>{1, 2, 4, 5, 6, 7, 9, 10, 11, 12} << 1;
        QTest::newRow("zero is like 1") << 0 << 0 << 0 << QList<qint32>{1, 2, 4, 5, 6, 7, 9, 10, 11, 12} << 0;
        QTest::newRow("negative is like 1") << 2 << -5 << 0 << QList<qint32>{5, 6, 7, 9} << -5;
        QTest::newRow("from a number, all topics") << 0 << 207 << 0 << QList<qint32>{7, 9, 10, 11, 12} << 207;
        QTest::newRow("counted from the topic's start") << 2 << 3 << 0 << QList<qint32>{7, 9} << 207;
        QTest::newRow("a number within the topic") << 2 << 206 << 0 << QList<qint32>{6, 7, 9} << 206;
        QTest::newRow("past the bank") << 2 << 300 << 0 << QList<qint32>{} << 300;
        QTest::newRow("cut") << 0 << 205 << 3 << QList<qint32>{5, 6, 7} << 205;
    }
    void gazetteOrder() {
        QFETCH(int, argomento);
        QFETCH(int, iniziale);
        QFETCH(int, numero);
        QFETCH(QList<qint32>, attesi);
        QFETCH(int, inizialeDopo);
        QCOMPARE(estrai(ModFunzioni::OrdineGazzetta, argomento, numero, iniziale), attesi);
        QCOMPARE(gIDIniziale, inizialeDopo);
    }

    void noSelectionKeepsBankOrder() {
        QCOMPARE(estrai(-1, 1), (QList<qint32>{1, 2, 3, 4})); // annulled included
        QCOMPARE(estrai(7, 0, 3), (QList<qint32>{1, 2, 3}));
    }

    void answersShuffledUnlessKept() {
        estrai(ModFunzioni::OrdineCasuale, 2);
        for (const auto& q : *gDocumento->Quesiti())
            QCOMPARE(q->VisualRisposta(1), QStringLiteral("q%1r1").arg(q->Codice));
        gDontMixAnswers = false;
        estrai(ModFunzioni::OrdineCasuale, 2);
        int mosse = 0;
        for (const auto& q : *gDocumento->Quesiti()) { // also outside the chosen topic
            QCOMPARE(q->VisualRisposta(q->RispostaCorretta), QStringLiteral("q%1r1").arg(q->Codice));
            mosse += q->RispostaCorretta != 1;
        }
        QVERIFY(mosse > 3);
    }

    void unopenableStatistics() {
        QVERIFY(QDir().mkdir(PercorsoProgramma("tq_d.bin.rec"))); // a folder cannot be opened as a file
        QCOMPARE(estrai(ModFunzioni::OrdineCasuale).size(), 10);
        QCOMPARE(estrai(ModFunzioni::OrdineGazzetta).size(), 10);
        QVERIFY(m_avvisi.testi.isEmpty());
        QVERIFY(!gRecordBase->Initialized());
        for (int ordine : {1, 2, 4}) {
            QCOMPARE(estrai(ordine).size(), 0);
            QCOMPARE(m_avvisi.testi.size(), 1);
            m_avvisi.testi.clear();
        }
    }

    void missingBankAndTopic() {
        QVERIFY_THROWS_EXCEPTION(cErrore, estrai(ModFunzioni::OrdineCasuale, 9));
        gNomeFile = "manca.bin";
        QCOMPARE(estrai(ModFunzioni::OrdineCasuale).size(), 0);
        QVERIFY_THROWS_EXCEPTION(cErrore, estrai(ModFunzioni::OrdineCasuale, 1));
    }
};

QTEST_GUILESS_MAIN(TestCompose)
#include "tst_compose.moc"
