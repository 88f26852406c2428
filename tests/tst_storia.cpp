// The history store and the autosave: what a test leaves behind, a store that cannot be used, a
// test the program died in.
#include "aiuti.h"
#include "aiutiui.h"

#include "app/frmstart.h"
#include "bank/aggiornamento.h"
#include "bank/cdocumento.h"
#include "bank/cquesiti.h"
#include "common/cartella.h"
#include "compose/estrazione.h"
#include "history/cregistrostoria.h"
#include "history/cstoria.h"
#include "session/frmmain.h"
#include "session/modsessione.h"
#include "state/modglobal.h"

#include <QDir>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace Aiuti;
using namespace ModGlobal;

namespace {
// Three questions: B right, A right, C right.
QByteArray bancaProva() {
    return Banca({"AM:Uno",     "AM:Due",     "QI:1,1,1,2",  "QD:Prima?", "R1:a", "R2:b", "R3:c",
                  "R4:d",       "QI:2,2,1,1", "QD:Seconda?", "R1:a",      "R2:b", "R3:c", "R4:d",
                  "QI:3,2,1,3", "QD:Terza?",  "R1:a",        "R2:b",      "R3:c", "R4:d"});
}

QString valore(const QString& db, const QString& sql) {
    QString v;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "verifica");
        c.setDatabaseName(db);
        if (c.open()) {
            QSqlQuery q(c);
            if (q.exec(sql) && q.next()) v = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase("verifica");
    return v;
}
} // namespace

class TestStoria : public QObject {
    Q_OBJECT

    std::unique_ptr<cAmbienteFinestre> m_ambiente;

    QPointer<frmMain> apri(std::shared_ptr<IOsservatoreTest> osservatore) {
        ScriviFile(PercorsoProgramma("tq_d.bin"), bancaProva());
        gNomeFile = "tq_d.bin";
        ModFunzioni::EstraiQuesiti();
        QPointer<frmMain> f = new frmMain(nullptr, std::move(osservatore));
        f->show();
        return f;
    }
    void tasto(QWidget* f, Qt::Key k) { QTest::keyClick(f, k); }

private slots:
    void init() {
        m_ambiente = std::make_unique<cAmbienteFinestre>(4);
        gDontMixAnswers = true;
        gRecordErrors = true;
        gOrdine = -1;
        gPosizioneRipresa = -1;
        gIDIniziale = 1;
        gTema = gTemi.Item(1);
    }
    void cleanup() { m_ambiente.reset(); }

    // A whole test: one row for the test, one per question, one per answer or put-off, each answer
    // in the store when it is confirmed.
    void rowsOfATest() {
        auto registro = std::make_shared<cRegistroStoria>();
        auto f = apri(registro);
        const QString db = PercorsoProgramma("tq_d.storia.db");
        QVERIFY(QFile::exists(db));
        tasto(f, Qt::Key_B);
        QCOMPARE(valore(db, "SELECT count(*) FROM risposta"), QString("1")); // committed at once
        tasto(f, Qt::Key_F3);
        tasto(f, Qt::Key_C); // the third, right
        tasto(f, Qt::Key_B); // the second again, wrong
        QTRY_VERIFY(f.isNull());
        QVERIFY(registro->IsConcluso());

        cStoria storia(db);
        QVERIFY(storia.Aperta());
        const auto test = storia.Test();
        QCOMPARE(test.size(), 1);
        QCOMPARE(test[0].modo, QString("allenamento"));
        QCOMPARE(test[0].banca, QString("tq_d.bin"));
        QCOMPARE(test[0].quesiti, 3);
        QCOMPARE(test[0].esatte, 2);
        QCOMPARE(test[0].errate, 1);
        QCOMPARE(test[0].nonDate, 0);
        QVERIFY(test[0].fine.isValid() && test[0].fine >= test[0].inizio);
        QVERIFY(!test[0].punteggio && !test[0].superato);
        const auto quesiti = storia.Quesiti(test[0].id);
        QCOMPARE(quesiti.size(), 3);
        QCOMPARE(quesiti[1].data, 2);
        QCOMPARE(quesiti[1].corretta, 1);
        cDocumento d;
        d.LoadFromText(PercorsoProgramma("tq_d.bin"));
        QCOMPARE(quesiti[0].chiave, ChiaveQuesito(*d.Quesiti()->Item(1)));
        const auto risposte = storia.Risposte(test[0].id);
        QStringList esiti;
        for (const auto& r : risposte) {
            esiti << QStringLiteral("%1%2%3").arg(r.posizione).arg(r.data).arg(r.esito);
            QVERIFY(r.millisecondi >= 0);
            QVERIFY(r.ora.isValid());
        }
        QCOMPARE(esiti, (QStringList{"12esatta", "20rinviata", "33esatta", "22errata"}));
        QCOMPARE(valore(db, "PRAGMA user_version"), QString("1"));
        QCOMPARE(valore(db, "PRAGMA journal_mode"), QString("wal"));
    }

    // A store that cannot be opened or written never stops a test; the user is told once.
    void storeThatCannotBeUsed_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("a folder in its place") << "cartella";
        QTest::newRow("not a database") << "rotto";
        QTest::newRow("written by a newer version") << "nuovo";
    }
    void storeThatCannotBeUsed() {
        QFETCH(QString, caso);
        const QString db = PercorsoProgramma("tq_d.storia.db");
        if (caso == "cartella") QVERIFY(QDir().mkpath(db));
        if (caso == "rotto") QVERIFY(ScriviFile(db, QByteArray(4096, 'x')));
        if (caso == "nuovo") {
            {
                QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "nuovo");
                c.setDatabaseName(db);
                QVERIFY(c.open());
                QSqlQuery(c).exec("PRAGMA user_version = 99");
            }
            QSqlDatabase::removeDatabase("nuovo");
        }
        const QByteArray prima = QFileInfo(db).isFile() ? LeggiFile(db) : QByteArray();
        auto f = apri(std::make_shared<cRegistroStoria>());
        tasto(f, Qt::Key_B);
        tasto(f, Qt::Key_A);
        tasto(f, Qt::Key_C);
        QTRY_VERIFY(f.isNull());
        const QStringList testi = m_ambiente->registro.Testi();
        QCOMPARE(testi.filter("Lo storico dei test non può essere aggiornato").size(), 1);
        QVERIFY(testi.last().startsWith("  TEST COMPLETATO!")); // the test went on to its end
        QCOMPARE(LeggiFile(PercorsoProgramma("tq_d.bin.rec")).size(), 60);
        if (QFileInfo(db).isFile()) QCOMPARE(LeggiFile(db), prima);
    }

    // After every confirmed answer the test is on disk in the session format; it goes when the test
    // ends or the user leaves it.
    void autosaveWrittenAndRemoved() {
        auto f = apri(nullptr);
        const QString automatico = PercorsoProgramma("tq_d.bin.autosave.test");
        QVERIFY(!QFile::exists(automatico));
        tasto(f, Qt::Key_B);
        QStringList righe = QString::fromLatin1(LeggiFile(automatico)).split("\r\n");
        QCOMPARE(righe.size(), 7);
        QCOMPARE(righe[0], QString("tormiquestquiz ZUZIZA SaveFile"));
        QCOMPARE(righe[3], QString("1;2;3;"));
        QCOMPARE(righe[4], QString("200"));
        tasto(f, Qt::Key_A);
        QCOMPARE(QString::fromLatin1(LeggiFile(automatico)).split("\r\n")[4], QString("210"));
        f->close();
        QTRY_VERIFY(f.isNull());
        QVERIFY(!QFile::exists(automatico)); // left by the user
        f = apri(nullptr);
        for (Qt::Key k : {Qt::Key_B, Qt::Key_A, Qt::Key_C})
            tasto(f, k);
        QTRY_VERIFY(f.isNull());
        QVERIFY(!QFile::exists(automatico)); // ended
    }

    // When the start screen opens on a test the program died in, it offers it back once.
    void autosaveOfferedWhenTheStartScreenOpens_data() {
        QTest::addColumn<bool>("riprendi");
        QTest::newRow("Sì: resumed") << true;
        QTest::newRow("No: discarded") << false;
    }
    void autosaveOfferedWhenTheStartScreenOpens() {
        QFETCH(bool, riprendi);
        ScriviFile(PercorsoProgramma("tq_d.bin"), bancaProva());
        gNomeFile = "tq_d.bin";
        ModFunzioni::EstraiQuesiti();
        gQuesiti->Item(1)->RispostaData = 2;
        QVERIFY(ModSessione::SalvaAutomatico(1));
        gQuesiti.reset();
        const QString automatico = PercorsoProgramma("tq_d.bin.autosave.test");
        m_ambiente->registro.risposte << (riprendi ? ModFinestre::Risposta::Si : ModFinestre::Risposta::No);
        gNomeFileConcorso = "tq_d.bin";
        QPointer<frmStart> s = frmStart::Mostra();
        QTRY_COMPARE(m_ambiente->registro.messaggi.size(), 1);
        QCOMPARE(m_ambiente->registro.messaggi[0].testo,
                 QString("Il programma si è chiuso durante un test. Vuoi riprenderlo da dove era rimasto?"));
        QCOMPARE(m_ambiente->registro.messaggi[0].predefinito, ModFinestre::Risposta::Si);
        if (riprendi) {
            QTRY_VERIFY(s.isNull());
            QVERIFY(gQuesiti);
            QCOMPARE(gQuesiti->RisposteDate(), QString("200"));
            QCOMPARE(gRisposteEsatte, 1);
        } else {
            QVERIFY(!QFile::exists(automatico));
            QVERIFY(s && s->isVisible());
        }
    }

    void tqbancaStoria() {
        auto f = apri(std::make_shared<cRegistroStoria>());
        for (Qt::Key k : {Qt::Key_B, Qt::Key_B, Qt::Key_C})
            tasto(f, k);
        QTRY_VERIFY(f.isNull());
        QProcess p;
        p.start(Programma("tqbanca"),
                {"storia", "--cartella", PercorsoProgramma("."), "--banca", "tq_d.bin", "--risposte"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QStringList righe =
            QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(righe.size(), 4);
        const QStringList test = righe[0].split('\t');
        QCOMPARE(test.size(), 15);
        QCOMPARE(test.mid(9, 4), (QStringList{"3", "2", "1", "0"}));
        QCOMPARE(test[4], QString("allenamento"));
        const QStringList seconda = righe[2].split('\t');
        QCOMPARE(seconda.mid(0, 3), (QStringList{test[0], "2", "2"}));
        QCOMPARE(seconda.mid(4, 3), (QStringList{"B", "A", "errata"}));
    }
};

QTEST_MAIN(TestStoria)
#include "tst_storia.moc"
