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
            ModGlobal::Azzera();
        }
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
