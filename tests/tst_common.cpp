// Common facilities: the activity log.
#include "aiuti.h"

#include "common/cartella.h"
#include "state/modglobal.h"
#include "state/modlog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace Aiuti;
using namespace ModGlobal;

class TestCommon : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { ModGlobal::Azzera(); }

    void settingsLine() {
        gIDArgomento = 3;
        gNomeFile = "tq_l.bin";
        gOrdine = 4;
        gNumero = 30;
        gDontMixAnswers = true;
        gRecordErrors = false;
        gOre = 1;
        gMinuti = 50;
        gIDIniziale = -2;
        const QStringList campi = ModFunzioni::RigaImpostazioni().split('|');
        QCOMPARE(campi.size(), 10);
        QCOMPARE(campi.mid(1), (QStringList{"3", "tq_l.bin", "4", "30", "True", "False", "1", "50", "-2"}));
        QVERIFY(!campi[0].isEmpty());
    }

    void logAppendsPerBank() {
        cCartellaProva c;
        gNomeFile = "tq_l.bin";
        ModFunzioni::ScriviLog(QString::fromUtf8("DOM:perché|1"));
        ModFunzioni::ScriviLog("DOM:x|2|0");
        gNomeFile = "tq_d.bin";
        ModFunzioni::ScriviLog("DOM:y");
        QCOMPARE(LeggiFile(c.Percorso("tq_l.log")), QByteArray("DOM:perch\xe9|1\r\nDOM:x|2|0\r\n"));
        QCOMPARE(LeggiFile(c.Percorso("tq_d.log")), QByteArray("DOM:y\r\n"));
    }

    void programFolderOfAnInstalledCopy() {
        QTemporaryDir t;
        const QString bin = t.filePath("prefisso/bin"),
                      condivisa = t.filePath("prefisso/share/tormiquestquiz");
        const QString utente = t.filePath("casa/tormiquestquiz");
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(condivisa + "/img"));
        QVERIFY(ScriviFile(condivisa + "/tq_d.bin", "banca nuova"));
        QVERIFY(ScriviFile(condivisa + "/img/dom2.gif", "GIF"));
        // The user's own files: an older bank, statistics, a log.
        QVERIFY(QDir().mkpath(utente));
        QVERIFY(ScriviFile(utente + "/tq_d.bin", "vecchia"));
        QFile(utente + "/tq_d.bin")
            .setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime);
        QVERIFY(ScriviFile(utente + "/tq_d.bin.rec", "statistiche"));
        QVERIFY(ScriviFile(utente + "/tq_d.log", "log"));

        QCOMPARE(CartellaPer(bin, utente), utente);
        QCOMPARE(LeggiFile(utente + "/tq_d.bin"), QByteArray("banca nuova"));
        QCOMPARE(LeggiFile(utente + "/img/dom2.gif"), QByteArray("GIF"));
        QCOMPARE(LeggiFile(utente + "/tq_d.bin.rec"), QByteArray("statistiche"));
        QCOMPARE(LeggiFile(utente + "/tq_d.log"), QByteArray("log"));
        // A build or a copy of the user's own keeps everything beside the program.
        QVERIFY(ScriviFile(bin + "/tq_l.bin", "banca"));
        QCOMPARE(CartellaPer(bin, utente), bin);
        // No folder of the user's: the installed one, read as it is.
        QVERIFY(QFile::remove(bin + "/tq_l.bin"));
        QVERIFY(ScriviFile(t.filePath("casa/file"), "un file"));
        QCOMPARE(CartellaPer(bin, t.filePath("casa/file/tormiquestquiz")), condivisa);
    }

    void unwritableLogIsSilent() {
        cCartellaProva c;
        QVERIFY(QDir(c.Percorso(".")).mkdir("tq_d.log")); // even root cannot append to a folder
        gNomeFile = "tq_d.bin";
        ModFunzioni::ScriviLog("DOM:y");
        QVERIFY(QFileInfo(c.Percorso("tq_d.log")).isDir());
        gNomeFile = "/nonexistent/tq_d.bin";
        ModFunzioni::ScriviLog("DOM:y");
    }
};

QTEST_GUILESS_MAIN(TestCommon)
#include "tst_common.moc"
