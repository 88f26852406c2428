// Killing the program at any moment loses nothing already confirmed: every answer the feedback
// window confirmed is in the statistics file and the log, and a session file being saved is either
// the earlier one or the new one, whole.
#include "aiuti.h"

#include "bank/cquesiti.h"
#include "common/avvisi.h"
#include "common/cartella.h"
#include "history/cstoria.h"
#include "session/modsessione.h"
#include "state/modglobal.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QtEndian>
#include <QtTest>
#include <csignal>

using namespace Aiuti;

namespace {
QByteArray banca(int quesiti) {
    QStringList r{"AM:Uno", "NR:2"}; // two answers, A and B, which the helper presses in turn
    for (int c = 1; c <= quesiti; ++c)
        r << QStringLiteral("QI:%1,1,1,%2").arg(c).arg(c % 2 + 1) << "QD:domanda"
          << "R1:uno"
          << "R2:due";
    return Banca(r);
}

class cNessunAvviso : public IAvvisi {
public:
    QStringList testi;
    void Mostra(const QString& testo, const QString&, Icona) override { testi << testo; }
};

// Starts the helper and reads its lines until it has said `quante` of them, then kills it.
QStringList uccidiDopo(const QStringList& argomenti, int quante) {
    QProcess p;
    p.start(Programma("crash_figlio"), argomenti);
    if (!p.waitForStarted(10000)) return {};
    QStringList righe;
    QByteArray resto;
    while (righe.size() < quante && p.waitForReadyRead(30000)) {
        resto += p.readAllStandardOutput();
        qsizetype a;
        while (righe.size() < quante &&
               (a = resto.indexOf('\n')) >= 0) { // lines past the kill point are not counted
            righe << QString::fromLatin1(resto.left(a));
            resto.remove(0, a + 1);
        }
    }
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished(10000);
    return righe;
}
} // namespace

class TestCrash : public QObject {
    Q_OBJECT

private slots:
    void killedDuringATest() {
        for (int giro = 0; giro < 3; ++giro) {
            cCartellaProva c;
            QVERIFY(ScriviFile(c.Percorso("tq_d.bin"), banca(500)));
            const int quante = 5 + int(QRandomGenerator::global()->bounded(40));
            const QStringList righe = uccidiDopo({c.Percorso("."), "test"}, quante);
            QCOMPARE(righe.size(), quante);
            const QByteArray rec = LeggiFile(c.Percorso("tq_d.bin.rec"));
            QCOMPARE(rec.size(), 500 * 20); // well formed: created whole, written record by record
            const QString log = QString::fromLatin1(LeggiFile(c.Percorso("tq_d.log")));
            for (const QString& r : righe) {
                const int codice = r.section(' ', 1).toInt();
                const char* d = rec.constData() + (codice - 1) * 20;
                QCOMPARE(qFromLittleEndian<qint32>(d), 1); // one view
                QCOMPARE(qFromLittleEndian<qint32>(d + 8) + qFromLittleEndian<qint32>(d + 12),
                         1); // one answer
                QVERIFY2(log.contains(QRegularExpression(QStringLiteral("\\|%1\\|[01]\\r\\n").arg(codice))),
                         qPrintable(r));
            }
            // The history has every confirmed answer, and the autosave holds them and loads back.
            {
                cStoria storia(c.Percorso("tq_d.storia.db"));
                QVERIFY2(storia.Aperta(), qPrintable(storia.Errore()));
                QSet<qint32> registrati;
                for (const auto& r : storia.Risposte())
                    registrati.insert(r.codice);
                for (const QString& r : righe)
                    QVERIFY2(registrati.contains(r.section(' ', 1).toInt()), qPrintable(r));
            }
            ModGlobal::Azzera();
            ModGlobal::gNomeFile = "tq_d.bin";
            ImpostaCartellaProgramma(c.Percorso("."));
            cNessunAvviso avvisi;
            ModAvvisi::Imposta(&avvisi);
            const auto esito = ModSessione::CaricaSessione(c.Percorso("tq_d.bin.autosave.test"), {});
            ModAvvisi::Imposta(nullptr);
            QVERIFY2(esito == ModSessione::Esito::Caricata, qPrintable(avvisi.testi.join('\n')));
            QVERIFY(ModGlobal::gQuesiti->Count() == 500 - 0);
            QVERIFY(500 - ModGlobal::gQuesiti->RisposteDate().count('0') >= righe.size());
            for (const QString& r : righe) // each confirmed answer, whether in the file or its journal
                QVERIFY2(ModGlobal::gQuesiti->ItemByCodice(r.section(' ', 1).toInt())->RispostaData != 0,
                         qPrintable(r));
            QVERIFY(!QFile::exists(ModSessione::PercorsoGiornale())); // folded by the load
            ModGlobal::Azzera();
        }
    }

    // The journal of the autosave as a kill or a power loss may leave it, folded into the file.
    void journalFolded_data() {
        QTest::addColumn<QByteArray>("giornale");
        QTest::addColumn<QString>("posizione");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("storia");
        QTest::newRow("whole lines") << QByteArray("1;1;2;0\r\n3;3;1;0\r\n") << "3" << "201" << "";
        QTest::newRow("the last line cut short")
            << QByteArray("1;1;2;0\r\n2;2;1") << "1" << "200" << "";
        QTest::newRow("a line twice (killed before the journal went)")
            << QByteArray("1;1;2;0\r\n1;1;2;0\r\n") << "1" << "200" << "";
        QTest::newRow("a line of no question, a damaged line")
            << QByteArray("2;9;1;0\r\nxx;2;1;0\r\n2;2;7;0\r\n") << "2" << "070" << "";
        QTest::newRow("the history row known after the file")
            << QByteArray("1;1;2;0\r\n2;2;1;41\r\n") << "2" << "210" << "tormiquestquiz STORIA 41";
    }
    void journalFolded() {
        QFETCH(QByteArray, giornale);
        QFETCH(QString, posizione);
        QFETCH(QString, date);
        QFETCH(QString, storia);
        cCartellaProva c;
        ModGlobal::Azzera();
        ModGlobal::gNomeFile = "tq_d.bin";
        ImpostaCartellaProgramma(c.Percorso("."));
        const QByteArray base = "tormiquestquiz ZUZIZA SaveFile\r\nimpostazioni\r\n0\r\n5;6;7;\r\n000\r\n212\r\n";
        QVERIFY(ScriviFile(ModSessione::PercorsoAutomatico(), base));
        QVERIFY(ScriviFile(ModSessione::PercorsoGiornale(), giornale));
        QVERIFY(ModSessione::RiunisciAutomatico());
        QVERIFY(!QFile::exists(ModSessione::PercorsoGiornale()));
        const QStringList righe = QString::fromLatin1(LeggiFile(ModSessione::PercorsoAutomatico())).split("\r\n");
        QCOMPARE(righe.mid(0, 2), QString::fromLatin1(base).split("\r\n").mid(0, 2));
        QCOMPARE(righe[2], posizione);
        QCOMPARE(righe[3], QString("5;6;7;"));
        QCOMPARE(righe[4], date);
        QCOMPARE(righe[5], QString("212"));
        QCOMPARE(righe.mid(6).join(""), storia);
        QCOMPARE(ModSessione::IdStoriaAutomatico(), storia.section(' ', 2).toLongLong());
        ModGlobal::Azzera();
    }

    void killedDuringASave() {
        for (int giro = 0; giro < 5; ++giro) {
            cCartellaProva c;
            QVERIFY(ScriviFile(c.Percorso("tq_d.bin"), banca(50)));
            const QString file = c.Percorso("sessione.test");
            const int quante = 1 + int(QRandomGenerator::global()->bounded(300));
            QCOMPARE(uccidiDopo({c.Percorso("."), "sessione", file}, quante).size(), quante);
            // Whatever moment the kill came, the file reads back whole.
            ModGlobal::Azzera();
            ModGlobal::gNomeFile = "tq_d.bin";
            cNessunAvviso avvisi;
            ModAvvisi::Imposta(&avvisi);
            const auto esito = ModSessione::CaricaSessione(file, {});
            ModAvvisi::Imposta(nullptr);
            QVERIFY2(esito == ModSessione::Esito::Caricata, qPrintable(avvisi.testi.join('\n')));
            QCOMPARE(ModGlobal::gQuesiti->Count(), 50);
        }
    }
};

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
