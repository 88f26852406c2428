// Common facilities: the activity log.
#include "aiuti.h"

#include "app/modglobal.h"
#include "common/cartella.h"
#include "common/modlog.h"

#include <QDir>
#include <QFileInfo>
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
