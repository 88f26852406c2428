// Hostile and broken files: banks, statistics files, session files and settings that no well-behaved
// program wrote. Each gives the specified behaviour or a clear message; nothing crashes or hangs.
#include "aiuti.h"
#include "aiutiui.h"

#include "app/frmstart.h"
#include "bank/cdocumento.h"
#include "bank/modencoding.h"
#include "common/cartella.h"
#include "common/casuale.h"
#include "compose/estrazione.h"
#include "session/frmmain.h"
#include "session/modsessione.h"
#include "state/crecordbase.h"
#include "state/cvglobal.h"
#include "state/impostazioni.h"
#include "state/modglobal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QtTest>
#include <unistd.h>

using namespace Aiuti;
using namespace ModGlobal;

namespace {
QByteArray bancaProva(int quesiti = 6) {
    QStringList r{"AM:Uno", "AM:Due"};
    for (int c = 1; c <= quesiti; ++c)
        r << QStringLiteral("QI:%1,%2,1,2").arg(c).arg(c % 2 + 1) << "QD:domanda"
          << "R1:uno"
          << "R2:due";
    return Banca(r);
}
} // namespace

class TestOstili : public QObject {
    Q_OBJECT

    std::unique_ptr<cAmbienteFinestre> m_ambiente;

private slots:
    void init() {
        m_ambiente = std::make_unique<cAmbienteFinestre>(9);
        gNomeFile = "tq_d.bin";
        gDontMixAnswers = true;
        gIDIniziale = 1;
        gPosizioneRipresa = -1;
    }
    void cleanup() { m_ambiente.reset(); }

    // --- banks ---
    void bankWithA50MegabyteLine() {
        QByteArray b = Banca({"AM:Uno", "QI:1,1,1,1"});
        b += "QD:" + QByteArray(50 * 1000 * 1000, ModEncoding::Alfabeto[1]) + "\r\n";
        b += Banca({"R1:breve", "QI:2,1,1,1", "QD:dopo"});
        QVERIFY(ScriviFile(PercorsoProgramma("tq_d.bin"), b));
        cDocumento doc;
        doc.LoadFromText(PercorsoProgramma("tq_d.bin"));
        QCOMPARE(doc.Quesiti()->Count(), 2);
        QCOMPARE(doc.Quesiti()->Item(1)->VisualRisposta(1), QString("breve"));
        QCOMPARE(doc.Quesiti()->Item(2)->VisualDescrizione(), QString("dopo"));
        QCOMPARE(doc.Quesiti()->Item(1)->Descrizione().size(), 50 * 1000 * 1000);
        // The same line with no line end at all, as a topic title.
        QVERIFY(ScriviFile(PercorsoProgramma("tq_d.bin"), "AM:" + QByteArray(50 * 1000 * 1000, 'x')));
        cDocumento argomenti;
        argomenti.LoadArgomentiFromText("tq_d.bin");
        QCOMPARE(argomenti.Argomenti()->Count(), 1);
    }

    void bankWithNulBytesAndHugeNumbers() {
        QByteArray b = Banca({"AM:Uno"});
        b += QByteArray("AM:D\0ue\r\nQI:1,1\0,1,2\r\nQD:\0\0\0\0\0\r\nR\0:x\r\n\0\0\0\r\n", 43);
        b += "QI:99999999999999999999,2,18446744073709551617,1\r\nQI:-5,-1,-9,-2\r\nQI:,,,\r\nQI:\r\n";
        QVERIFY(ScriviFile(PercorsoProgramma("tq_d.bin"), b));
        cDocumento doc;
        doc.LoadFromText(PercorsoProgramma("tq_d.bin"));
        QCOMPARE(doc.Argomenti()->Count(), 2);
        const auto& q = *doc.Quesiti();
        QCOMPARE(q.Count(), 5);
        QVERIFY(!q.Item(1)->Argomento()); // "1\0" is no number
        QCOMPARE(q.Item(1)->Difficolta, 1);
        QCOMPARE(q.Item(1)->RispostaCorretta, 2);
        QCOMPARE(q.Item(1)->VisualDescrizione(),
                 QString(3, QChar(0))); // five unknown symbols: one group of zeros
        QCOMPARE(q.Item(2)->IDGazzetta, 0);
        QCOMPARE(q.Item(2)->Argomento()->Codice, 2);
        QCOMPARE(q.Item(3)->IDGazzetta, -5);
        QVERIFY(!q.Item(3)->Argomento());
        QCOMPARE(q.Item(3)->RispostaCorretta, -2);
        // Such a bank still runs a test to its end.
        gOrdine = -1;
        ModFunzioni::EstraiQuesiti();
        QPointer<frmMain> f = new frmMain;
        f->show();
        for (int i = 0; i < 5 && f; ++i)
            QTest::keyClick(f, Qt::Key_A);
        QTRY_VERIFY(f.isNull());
        QVERIFY(m_ambiente->registro.Testi().last().startsWith("  TEST COMPLETATO!"));
    }

    // --- statistics files ---
    void statisticsFileOfZeroLengthOrTooLong_data() {
        QTest::addColumn<int>("lunghezza");
        QTest::newRow("zero length") << 0;
        QTest::newRow("longer than the bank") << 20 * 1000 + 7;
    }
    void statisticsFileOfZeroLengthOrTooLong() {
        QFETCH(int, lunghezza);
        QVERIFY(ScriviFile(PercorsoProgramma("tq_d.bin"), bancaProva()));
        QVERIFY(ScriviFile(PercorsoProgramma("tq_d.bin.rec"), QByteArray(lunghezza, '\0')));
        gOrdine = ModFunzioni::OrdinePrimaErrate;
        ModFunzioni::EstraiQuesiti();
        QCOMPARE(gQuesiti->Count(), 6);
        QPointer<frmMain> f = new frmMain;
        f->show();
        QTest::keyClick(f, Qt::Key_A);
        const QByteArray dopo = LeggiFile(PercorsoProgramma("tq_d.bin.rec"));
        QCOMPARE(dopo.size(),
                 qMax(lunghezza, 20 * qMax(gQuesiti->Item(1)->Codice, gQuesiti->Item(2)->Codice)));
        QVERIFY(m_ambiente->registro.messaggi.isEmpty());
    }

    void statisticsFileThatCannotBeUsed() {
        // A folder in its place: neither readable nor writable as a file. The test runs to its end.
        QVERIFY(ScriviFile(PercorsoProgramma("tq_d.bin"), bancaProva(2)));
        QVERIFY(QDir().mkdir(PercorsoProgramma("tq_d.bin.rec")));
        gOrdine = ModFunzioni::OrdineCasuale;
        ModFunzioni::EstraiQuesiti();
        QPointer<frmMain> f = new frmMain;
        f->show();
        QCOMPARE(f->findChild<QLabel*>("lbnVisual")->text(), QString("0"));
        f->findChild<QPushButton*>("cmdAddRipetere")->click();
        QTest::keyClick(f, Qt::Key_B);
        QTest::keyClick(f, Qt::Key_A);
        QTRY_VERIFY(f.isNull());
        QCOMPARE(m_ambiente->registro.Testi().size(), 1);
    }

    void readOnlyStatisticsFile() {
        // As root, a read-only file is still writable: the check runs the bank tool as nobody.
        QTemporaryDir dir;
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755));
        QVERIFY(ScriviFile(dir.filePath("tq_d.bin"), bancaProva()));
        QVERIFY(ScriviFile(dir.filePath("tq_d.bin.rec"), QByteArray(120, '\0')));
        QFile::setPermissions(dir.filePath("tq_d.bin"),
                              QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        QFile::setPermissions(dir.filePath("tq_d.bin.rec"),
                              QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        auto estrai = [&](const QString& ordine, QString& uscita, QString& errori) {
            QStringList argomenti{"estrai",   "--cartella", dir.path(), "--banca",
                                  "tq_d.bin", "--ordine",   ordine};
            QString programma = Programma("tqbanca");
            if (geteuid() == 0) {
                argomenti.prepend(programma);
                argomenti = QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups"} + argomenti;
                programma = "setpriv";
            }
            QProcess p;
            p.start(programma, argomenti);
            p.waitForFinished(60000);
            uscita = QString::fromUtf8(p.readAllStandardOutput());
            errori = QString::fromUtf8(p.readAllStandardError());
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        QString uscita, errori;
        QCOMPARE(estrai("0", uscita, errori), 0);
        QCOMPARE(uscita.count('\n'), 6);
        QCOMPARE(estrai("3", uscita, errori), 0);
        QCOMPARE(estrai("1", uscita, errori), 1);
        QVERIFY2(errori.startsWith("tormiquestquiz: ERRORE IN ESTRAZIONE DEI QUESITI ("), qPrintable(errori));
        QCOMPARE(LeggiFile(dir.filePath("tq_d.bin.rec")), QByteArray(120, '\0'));
    }

    // --- session files ---
    void sessionWithAMillionCodes() {
        QVERIFY(ScriviFile(PercorsoProgramma("tq_d.bin"), bancaProva()));
        QByteArray codici;
        codici.reserve(8000000);
        for (int i = 1000000; i >= 7; --i)
            codici += QByteArray::number(i) + ';';
        const QByteArray zeri(1000000 - 6, '0'), due(1000000 - 6, '2');
        const QByteArray s = "tormiquestquiz ZUZIZA SaveFile\r\nx|0|tq_d.bin|3|0|True|True|0|0|1\r\n999\r\n" +
                             codici + "\r\n" + zeri + "\r\n" + due + "\r\n";
        QVERIFY(ScriviFile(m_ambiente->cartella.Percorso("s.test"), s));
        QCOMPARE(ModSessione::CaricaSessione(m_ambiente->cartella.Percorso("s.test"), {}),
                 ModSessione::Esito::Vuota); // none of the codes is in the bank
        // The bank's six codes after all the others: each keeps the answer saved at its own place,
        // and a saved position on a code the bank lacks resumes at the first unanswered question.
        const QByteArray t2 =
            "tormiquestquiz ZUZIZA SaveFile\r\nx|0|tq_d.bin|3|0|True|True|0|0|1\r\n999\r\n" + codici +
            "6;5;4;3;2;1;\r\n" + zeri + "100000\r\n" + due + "222222\r\n";
        QVERIFY(ScriviFile(m_ambiente->cartella.Percorso("s.test"), t2));
        QCOMPARE(ModSessione::CaricaSessione(m_ambiente->cartella.Percorso("s.test"), {}),
                 ModSessione::Esito::Caricata);
        QCOMPARE(gQuesiti->Count(), 6);
        QCOMPARE(gQuesiti->RisposteDate(), QString("100000"));
        QCOMPARE(gPosizioneRipresa, 0);
        QPointer<frmMain> f = new frmMain;
        f->show();
        QCOMPARE(f->findChild<QLabel*>("lbNumero")->text(), QString("Quesito n.2 su 6 totali - (codice 5)"));
    }

    // --- settings ---
    // A settings folder that cannot be written, holding a stale lock file: writing a setting never
    // waits for ever for the lock; the user is told once. Root can write anywhere, so as root the
    // writer runs as nobody.
    void settingsFolderThatCannotBeWritten() {
        QTemporaryDir radice;
        QVERIFY(QFile::setPermissions(radice.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                         QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                                         QFileDevice::ExeGroup));
        const QString ini = radice.filePath("Tormiquest.ini");
        QVERIFY(ScriviFile(ini, "[ZUZIZA]\nTema=default\n"));
        QVERIFY(ScriviFile(ini + ".lock", "999999\ntormiquestquiz\naltrove\n")); // its process is gone
        QFile::setPermissions(ini,
                              QFile::permissions(ini) | QFileDevice::WriteOther | QFileDevice::ReadOther);
        QProcess p;
        const QStringList argomenti{radice.path(), "impostazioni", ini};
        if (geteuid() == 0) {
            p.start("setpriv", QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                           Programma("crash_figlio")} +
                                   argomenti);
        } else {
            QVERIFY(QFile::setPermissions(radice.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            p.start(Programma("crash_figlio"), argomenti);
        }
        const bool finito = p.waitForFinished(30000);
        if (!finito) p.kill();
        QFile::setPermissions(radice.path(), QFile::permissions(radice.path()) | QFileDevice::WriteOwner);
        QVERIFY2(finito, "writing a setting hung");
        const QStringList righe =
            QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(righe.size(), 2);
        QCOMPARE(righe[0],
                 "avviso: Le impostazioni non possono essere salvate in " + ini +
                     ": la cartella o il file non si possono scrivere. Le scelte fatte ora non saranno "
                     "ricordate al prossimo avvio.");
        QCOMPARE(righe[1], QString("fatto"));
        QCOMPARE(LeggiFile(ini), QByteArray("[ZUZIZA]\nTema=default\n"));
    }

    void settingsWithGarbageInEveryKey() {
        QVERIFY(ScriviFile(PercorsoProgramma("tq_d.bin"), bancaProva()));
        QFile ini(m_ambiente->cartella.Percorso("Tormiquest.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        QByteArray spazzatura;
        for (int i = 0; i < 4096; ++i)
            spazzatura += char((i * 37) % 256);
        ini.write("[ZUZIZA]\nArgomento=" + spazzatura.toPercentEncoding() +
                  "\nNumero=\"\\x00\\\"\"\nTema=\x01\x02\x03\n"
                  "Ordine=1e400\nIDIniziale=" +
                  QByteArray(100000, '9') +
                  "\nDontMixAnswers=nan\nRecordErrors=[]\n"
                  "LowerCase=\"\nArea=@Variant(\\0\\0\\0\\x7f)\n\xff\xfe=\n");
        ini.close();
        gNomeFileConcorso = "tq_d.bin";
        QPointer<frmStart> f = frmStart::Mostra();
        QTRY_COMPARE(f->findChild<QListWidget*>("lstArgomenti")->currentRow(), 0);
        QCOMPARE(f->findChild<QComboBox*>("cbNumero")->currentText(), QString("Tutti"));
        QCOMPARE(f->findChild<QComboBox*>("cbTema")->currentIndex(), 0);
        QCOMPARE(f->findChild<QComboBox*>("cbOrdine")->currentIndex(), -1);
        QCOMPARE(f->findChild<QLineEdit*>("txtNumeroIniziale")->text(), QString("99999"));
        QVERIFY(f->findChild<QCheckBox*>("ckDontMixAnswers")->isChecked());
        QVERIFY(f->findChild<QCheckBox*>("ckRecordBad")->isChecked());
        f->findChild<QPushButton*>("cmdEsci")->click();
        QTRY_VERIFY(f.isNull());
        QCOMPARE(ModImpostazioni::Leggi("Ordine"), QString("-1"));
        QCOMPARE(ModImpostazioni::Leggi("IDIniziale"), QString("99999"));
    }
};

QTEST_MAIN(TestOstili)
#include "tst_ostili.moc"
