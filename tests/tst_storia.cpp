// The history store and the autosave: what a test leaves behind, a store that cannot be used, a
// test the program died in.
#include "aiuti.h"
#include "aiutiui.h"

#include "app/frmstart.h"
#include "bank/aggiornamento.h"
#include "bank/cdocumento.h"
#include "bank/cquesiti.h"
#include "common/cartella.h"
#include "common/casuale.h"
#include "compose/estrazione.h"
#include "history/cregistrostoria.h"
#include "history/cstoria.h"
#include "review/revisione.h"
#include "session/frmmain.h"
#include "session/modsessione.h"
#include "state/modglobal.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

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
        QCOMPARE(valore(db, "PRAGMA user_version"), QString("2"));
        QCOMPARE(valore(db, "PRAGMA journal_mode"), QString("wal"));
    }

    // A test left before its first answer leaves nothing in the history (nor in the time chart).
    void aTestWithoutAnswersLeavesNoRow() {
        auto f = apri(std::make_shared<cRegistroStoria>());
        f->close();
        QTRY_VERIFY(f.isNull());
        cStoria storia(PercorsoProgramma("tq_d.storia.db"));
        QVERIFY(storia.Test().isEmpty());
        f = apri(std::make_shared<cRegistroStoria>());
        tasto(f, Qt::Key_F3); // a put-off is an answer of its own
        f->close();
        QTRY_VERIFY(f.isNull());
        QCOMPARE(storia.Test().size(), 1);
    }

    // A test resumed after a crash goes on in its own row, its answers in the order the candidate saw; the
    // review shows the text chosen, whatever order the new draw gave.
    void resumedTestContinuesItsRow() {
        gDontMixAnswers = false;
        auto f = apri(std::make_shared<cRegistroStoria>());
        const QString sceltaPrima =
            gQuesiti->Item(1)->VisualRisposta(gQuesiti->Item(1)->RispostaCorretta % 4 + 1);
        tasto(f, Qt::Key(Qt::Key_A + gQuesiti->Item(1)->RispostaCorretta % 4)); // the first, wrong
        const QString automatico = PercorsoProgramma("tq_d.bin.autosave.test");
        const QByteArray salvato = LeggiFile(automatico);
        QVERIFY(salvato.contains("\r\ntormiquestquiz STORIA 1\r\n"));
        f->close(); // the program "dies": what it left is back
        QTRY_VERIFY(f.isNull());
        QVERIFY(ScriviFile(automatico, salvato));

        for (int giro = 0; giro < 3; ++giro)
            ModCasuale::Rnd(); // another draw, another order
        m_ambiente->registro.risposte << ModFinestre::Risposta::Si;
        gNomeFileConcorso = "tq_d.bin";
        QPointer<frmStart> s = frmStart::Mostra();
        QTRY_VERIFY(s.isNull());
        QPointer<frmMain> ripreso;
        QTRY_VERIFY([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<frmMain*>(w)) ripreso = m;
            return !ripreso.isNull();
        }());
        // The first question shows its answers as before: the letter given is the text given.
        QCOMPARE(gQuesiti->Item(1)->VisualRisposta(gQuesiti->Item(1)->RispostaData), sceltaPrima);
        for (int i = 2; i <= 3; ++i)
            tasto(ripreso, Qt::Key(Qt::Key_A + gQuesiti->Item(i)->RispostaCorretta - 1));
        QTRY_VERIFY(ripreso.isNull());

        cStoria storia(PercorsoProgramma("tq_d.storia.db"));
        const auto test = storia.Test();
        QCOMPARE(test.size(), 1);
        QVERIFY(test[0].fine.isValid());
        QCOMPARE(QList<int>({test[0].esatte, test[0].errate, test[0].nonDate}), QList<int>({2, 1, 0}));
        QCOMPARE(storia.Risposte(test[0].id).size(), 3);
        cDocumento d;
        d.LoadFromText(PercorsoProgramma("tq_d.bin"));
        const auto voci = ModRevisione::Voci(storia, test[0].id, &d);
        QCOMPARE(voci[0].esito, QString("errata"));
        QCOMPARE(voci[0].quesito->VisualRisposta(voci[0].lettere.value(voci[0].data)), sceltaPrima);
    }

    // A store of the first version gains the columns of the second, its rows kept.
    void migratesAFirstVersionStore() {
        const QString db = PercorsoProgramma("tq_d.storia.db");
        {
            QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "vecchio");
            c.setDatabaseName(db);
            QVERIFY(c.open());
            QSqlQuery q(c);
            for (const char* sql :
                 {"CREATE TABLE test (id INTEGER PRIMARY KEY, banca TEXT NOT NULL, inizio TEXT NOT NULL, "
                  "fine TEXT,"
                  " modo TEXT NOT NULL, argomento INTEGER NOT NULL DEFAULT 0, descrizione_argomento TEXT,"
                  " ordine INTEGER, numero INTEGER, limite_minuti INTEGER, quesiti INTEGER NOT NULL DEFAULT "
                  "0,"
                  " esatte INTEGER NOT NULL DEFAULT 0, errate INTEGER NOT NULL DEFAULT 0, non_date INTEGER "
                  "NOT "
                  "NULL DEFAULT 0, punteggio REAL, superato INTEGER, origine INTEGER)",
                  "CREATE TABLE quesito (test INTEGER NOT NULL REFERENCES test(id) ON DELETE CASCADE,"
                  " posizione INTEGER NOT NULL, codice INTEGER NOT NULL, chiave TEXT NOT NULL, argomento "
                  "INTEGER,"
                  " corretta INTEGER, data INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (test, posizione))",
                  "CREATE TABLE risposta (id INTEGER PRIMARY KEY, test INTEGER NOT NULL REFERENCES test(id) "
                  "ON "
                  "DELETE CASCADE, posizione INTEGER NOT NULL, codice INTEGER NOT NULL, chiave TEXT NOT NULL,"
                  " argomento INTEGER, data INTEGER NOT NULL, corretta INTEGER NOT NULL, esito TEXT NOT NULL,"
                  " millisecondi INTEGER, ora TEXT NOT NULL)",
                  "INSERT INTO test (banca, inizio, fine, modo, quesiti, esatte) VALUES ('tq_d.bin',"
                  " '2025-01-02T10:00:00.000Z', '2025-01-02T10:05:00.000Z', 'allenamento', 1, 1)",
                  "INSERT INTO quesito VALUES (1, 1, 7, 'abc', 1, 2, 2)",
                  "INSERT INTO risposta (test, posizione, codice, chiave, data, corretta, esito, ora) VALUES"
                  " (1, 1, 7, 'abc', 2, 2, 'esatta', '2025-01-02T10:01:00.000Z')",
                  "PRAGMA user_version = 1"})
                QVERIFY2(q.exec(sql), sql);
        }
        QSqlDatabase::removeDatabase("vecchio");
        cStoria storia(db);
        QVERIFY(storia.Aperta());
        QCOMPARE(valore(db, "PRAGMA user_version"), QString("2"));
        const auto test = storia.Test();
        QCOMPARE(test.size(), 1);
        QVERIFY(!test[0].inCorso && test[0].fine.isValid());
        QCOMPARE(storia.Risposte(1).value(0).esito, QString("esatta"));
        QVERIFY(storia.Risposte(1).value(0).impronta.isEmpty());
        cStoria::cRisposta r{1,         1, 7, "abc", 1, 3, 2, "errata", 800, QDateTime::currentDateTime(),
                             "0a1b2c3d"};
        QVERIFY(storia.Registra(r, 0, 1, 0));
        QCOMPARE(storia.Risposte(1).value(1).impronta, QByteArray("0a1b2c3d"));
        QCOMPARE(storia.Quesiti(1).value(0).data, 3);
    }

    // Another program holding the store never holds the window up: the answers wait, are written as soon
    // as the store is free, and the user is told once.
    void aStoreHeldElsewhereQueuesTheAnswers() {
        auto f = apri(std::make_shared<cRegistroStoria>());
        const QString db = PercorsoProgramma("tq_d.storia.db");
        {
            QSqlDatabase altro = QSqlDatabase::addDatabase("QSQLITE", "altro");
            altro.setDatabaseName(db);
            QVERIFY(altro.open());
            QVERIFY(QSqlQuery(altro).exec("BEGIN IMMEDIATE"));
            tasto(f, Qt::Key_B);
            tasto(f, Qt::Key_F3);
            QTRY_COMPARE(
                m_ambiente->registro.Testi().filter("Lo storico dei test non può essere aggiornato").size(),
                1);
            QCOMPARE(valore(db, "SELECT count(*) FROM risposta"), QString("0"));
            QVERIFY(QSqlQuery(altro).exec("ROLLBACK"));
        }
        QSqlDatabase::removeDatabase("altro");
        QTRY_COMPARE_WITH_TIMEOUT(valore(db, "SELECT count(*) FROM risposta"), QString("2"), 10000);
        tasto(f, Qt::Key_C);
        tasto(f, Qt::Key_A);
        QTRY_VERIFY(f.isNull());
        QCOMPARE(valore(db, "SELECT count(*) FROM risposta"), QString("4"));
        QCOMPARE(valore(db, "SELECT count(*) FROM test WHERE fine IS NOT NULL"), QString("1"));
        QCOMPARE(m_ambiente->registro.Testi().filter("Lo storico dei test non può essere aggiornato").size(),
                 1);
        QVERIFY(
            m_ambiente->registro.Testi().filter("Lo storico")[0].contains("è in uso da un altro programma"));
    }

    // One cause, one message: an answer that reaches neither the history nor the autosave (a full disk)
    // is told once, naming both.
    void aFullDiskIsToldOnce() {
        auto f = apri(std::make_shared<cRegistroStoria>());
        tasto(f, Qt::Key_B);
        // A journal grown by earlier answers past the limit below: its next line cannot be written either.
        QVERIFY(ScriviFile(ModSessione::PercorsoGiornale(), QByteArray("1;1;2;0\r\n").repeated(8)));
        rlimit prima;
        getrlimit(RLIMIT_FSIZE, &prima);
        const auto gestore = std::signal(SIGXFSZ, SIG_IGN);
        rlimit piccolo{64, prima.rlim_max}; // the statistics (60 bytes) are written, the rest is not
        QVERIFY(setrlimit(RLIMIT_FSIZE, &piccolo) == 0);
        tasto(f, Qt::Key_A);
        QTest::qWait(50);
        setrlimit(RLIMIT_FSIZE, &prima);
        std::signal(SIGXFSZ, gestore);
        QTRY_VERIFY(!m_ambiente->registro.Testi().filter("non può essere").isEmpty());
        QTest::qWait(100);
        const QStringList detti = m_ambiente->registro.Testi().filter("non può essere");
        QCOMPARE(detti.size(), 1);
        QVERIFY2(
            detti[0].startsWith("Lo storico dei test non può essere aggiornato e il test in corso non può "
                                "essere salvato automaticamente in "),
            qPrintable(detti[0]));
        f->close();
        QTRY_VERIFY(f.isNull());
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

    // After every confirmed answer the test is on disk: in the session format, then one journal line per
    // answer that folds into it; both go when the test ends or the user leaves it.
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
        QVERIFY(!QFile::exists(ModSessione::PercorsoGiornale()));
        tasto(f, Qt::Key_A);
        QCOMPARE(LeggiFile(automatico).split('\n')[4], QByteArray("200\r")); // not written again
        QCOMPARE(LeggiFile(ModSessione::PercorsoGiornale()), QByteArray("2;2;1;0\r\n"));
        QVERIFY(ModSessione::RiunisciAutomatico());
        righe = QString::fromLatin1(LeggiFile(automatico)).split("\r\n");
        QCOMPARE(righe[2], QString("2"));
        QCOMPARE(righe[4], QString("210"));
        QVERIFY(!QFile::exists(ModSessione::PercorsoGiornale()));
        tasto(f, Qt::Key_C);
        QTRY_VERIFY(f.isNull()); // ended
        QVERIFY(!QFile::exists(automatico));
        QVERIFY(!QFile::exists(ModSessione::PercorsoGiornale()));
        f = apri(nullptr);
        tasto(f, Qt::Key_B);
        tasto(f, Qt::Key_A);
        QVERIFY(QFile::exists(ModSessione::PercorsoGiornale()));
        f->close();
        QTRY_VERIFY(f.isNull());
        QVERIFY(!QFile::exists(automatico)); // left by the user
        QVERIFY(!QFile::exists(ModSessione::PercorsoGiornale()));
    }

    // While the first question is read the autosave is written ahead under its own name; the first
    // answer only puts it in place and goes to the journal.
    void autosaveWrittenAheadOfTheFirstAnswer() {
        auto f = apri(nullptr);
        const QString automatico = PercorsoProgramma("tq_d.bin.autosave.test");
        const QString pronto = PercorsoProgramma("tq_d.bin.autosave.pronto");
        QTRY_VERIFY(QFile::exists(pronto));
        QVERIFY(!QFile::exists(automatico));
        tasto(f, Qt::Key_B);
        QVERIFY(!QFile::exists(pronto));
        QCOMPARE(LeggiFile(automatico).split('\n').mid(2, 3),
                 (QList<QByteArray>{"1\r", "1;2;3;\r", "000\r"}));
        QCOMPARE(LeggiFile(ModSessione::PercorsoGiornale()), QByteArray("1;1;2;0\r\n"));
        QVERIFY(ModSessione::RiunisciAutomatico());
        QCOMPARE(LeggiFile(automatico).split('\n')[4], QByteArray("200\r"));
        f->close();
        QTRY_VERIFY(f.isNull());
        for (const QString& p : {automatico, pronto, ModSessione::PercorsoGiornale()})
            QVERIFY2(!QFile::exists(p), qPrintable(p));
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

    // The offer in its own words: an exam's, another bank's, and a broken autosave offered once, then
    // kept aside under a name that says it is damaged.
    void autosaveOfferTexts_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("offerta");
        QTest::addColumn<QString>("poi"); // the message after "Sì"; empty: none asked
        const QString test =
            "Il programma si è chiuso durante un test. Vuoi riprenderlo da dove era rimasto?";
        QTest::newRow("an exam") << "esame"
                                 << "Il programma si è chiuso durante un esame. Vuoi riprenderlo da dove era "
                                    "rimasto?"
                                 << "";
        QTest::newRow("another bank") << "altra" << test
                                      << "Il test interrotto salvato automaticamente riguarda un'altra banca "
                                         "dati (tq_l.bin) e non può essere ripreso con quella selezionata.";
        QTest::newRow("broken")
            << "rotto" << test
            << "Errore inaspettato nel caricamento della sessione: Tipo non corrispondente.";
    }
    void autosaveOfferTexts() {
        QFETCH(QString, caso);
        QFETCH(QString, offerta);
        QFETCH(QString, poi);
        ScriviFile(PercorsoProgramma("tq_d.bin"), bancaProva());
        gNomeFile = "tq_d.bin";
        gNomeFileConcorso = "tq_d.bin";
        const QString automatico = PercorsoProgramma("tq_d.bin.autosave.test");
        if (caso == "esame") {
            ModFunzioni::EstraiQuesiti();
            QVERIFY(ModSessione::SalvaAutomatico(1, {"tormiquestquiz ESAME 1"}));
            gQuesiti.reset();
        } else if (caso == "altra") {
            QVERIFY(ScriviFile(automatico,
                               "tormiquestquiz ZUZIZA SaveFile\r\n2025|0|tq_l.bin|0|3|True|True|0|0|1"
                               "\r\n1\r\n1;2;3;\r\n200\r\n211\r\n"));
        } else {
            QVERIFY(ScriviFile(automatico, "tormiquestquiz ZUZIZA SaveFile\r\nx|y|tq_d.bin|z\r\n"));
        }
        const QByteArray contenuto = LeggiFile(automatico);
        m_ambiente->registro.risposte
            << (poi.isEmpty() ? ModFinestre::Risposta::No : ModFinestre::Risposta::Si);
        QPointer<frmStart> s = frmStart::Mostra();
        QTRY_VERIFY(!m_ambiente->registro.messaggi.isEmpty());
        QCOMPARE(m_ambiente->registro.messaggi[0].testo, offerta);
        if (poi.isEmpty()) return;
        QTRY_COMPARE(m_ambiente->registro.messaggi.size(), 2);
        QCOMPARE(m_ambiente->registro.messaggi[1].testo, poi);
        QVERIFY(!QFile::exists(automatico));
        QCOMPARE(LeggiFile(PercorsoProgramma("tq_d.bin.autosave.danneggiato.test")), contenuto);
        // Never offered again.
        s->close();
        QTRY_VERIFY(s.isNull());
        s = frmStart::Mostra();
        QTest::qWait(50);
        QCOMPARE(m_ambiente->registro.messaggi.size(), 2);
        s->close();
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

    // The answers' table is written as it is read, in local time: the times on either side of a change
    // of offset each keep their own.
    void tqbancaAnswersTableInLocalTime() {
        cStoria storia(PercorsoProgramma("tq_d.storia.db"));
        cStoria::cTest t;
        t.banca = "tq_d.bin";
        t.inizio = QDateTime(QDate(2026, 3, 29), QTime(0, 0), Qt::UTC);
        t.modo = "allenamento";
        const qint64 id = storia.NuovoTest(t, {});
        QVERIFY(id > 0);
        const QList<QPair<QDateTime, qint64>> risposte{
            {QDateTime(QDate(2026, 10, 25), QTime(1, 30), Qt::UTC), -1},
            {QDateTime(QDate(2026, 3, 29), QTime(0, 59, 59, 500), Qt::UTC), 1500},
            {QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC), 12},
            {QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC), 61001}};
        qint32 posizione = 0;
        for (const auto& [ora, ms] : risposte)
            QVERIFY(storia.Registra({id, ++posizione, 5, "=chiave;", 1, 2, 2, "esatta", ms, ora, {}}, 1, 0, 0));
        const cEseguito e =
            Esegui(Programma("tqbanca"),
                   {"storia", "--cartella", PercorsoProgramma("."), "--banca", "tq_d.bin", "--risposte", "--csv"},
                   QString(), 0, {"TZ=Europe/Rome"});
        QCOMPARE(e.codice, 0);
        bool ok = false;
        const auto righe = LeggiCsv(e.uscita.toUtf8(), nullptr, &ok);
        QVERIFY2(ok, qPrintable(e.uscita + e.errori));
        QCOMPARE(righe.size(), 5);
        const QStringList attese[] = {{"2", "1,500", "2026-03-29 01:59:59"},
                                      {"3", "0,012", "2026-03-29 03:00:00"},
                                      {"4", "61,001", "2026-10-25 02:30:00"},
                                      {"1", "", "2026-10-25 02:30:00"}};
        for (int i = 0; i < 4; ++i) {
            const QStringList& r = righe[i + 1];
            QCOMPARE((QStringList{r[1], r[8], r[9]}), attese[i]);
            QCOMPARE(r[3], QString("'=chiave;")); // a text a spreadsheet would run, kept as text
        }
    }
};

QTEST_MAIN(TestStoria)
#include "tst_storia.moc"
