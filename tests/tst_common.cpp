// Common facilities: the activity log.
#include "aiuti.h"

#include "common/cartella.h"
#include "common/orologio.h"
#include "state/modglobal.h"
#include "state/modlog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

using namespace Aiuti;
using namespace ModGlobal;

namespace {
bool datato(const QString& file, const QDateTime& quando) {
    QFile f(file);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(quando, QFileDevice::FileModificationTime);
}
} // namespace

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
        // The user's own files from an earlier version: an older bank, statistics, a log.
        QVERIFY(QDir().mkpath(utente));
        QVERIFY(ScriviFile(utente + "/tq_d.bin", "vecchia"));
        QVERIFY(datato(utente + "/tq_d.bin", QDateTime::currentDateTime().addDays(-30)));
        QVERIFY(ScriviFile(utente + "/tq_d.bin.rec", "statistiche"));
        QVERIFY(ScriviFile(utente + "/tq_d.log", "log"));
        QStringList aggiornate;
        ImpostaAggiornaBanca([&](const QString& nuova, const QString& copia, QString&) {
            aggiornate << QFileInfo(copia).fileName();
            return QFile::remove(copia) && QFile::copy(nuova, copia);
        });

        QCOMPARE(CartellaPer(bin, {utente}), utente);
        QCOMPARE(aggiornate, QStringList{"tq_d.bin"}); // through the routine that carries statistics
        QCOMPARE(LeggiFile(utente + "/tq_d.bin"), QByteArray("banca nuova"));
        QCOMPARE(LeggiFile(utente + "/img/dom2.gif"), QByteArray("GIF"));
        QCOMPARE(LeggiFile(utente + "/tq_d.bin.rec"), QByteArray("statistiche"));
        QCOMPARE(LeggiFile(utente + "/tq_d.log"), QByteArray("log"));
        // A build or a copy of the user's own keeps everything beside the program.
        QVERIFY(ScriviFile(bin + "/tq_l.bin", "banca"));
        QCOMPARE(CartellaPer(bin, {utente}), bin);
        // A user folder that cannot be made is passed over; with none, the installed one, read as it is.
        QVERIFY(QFile::remove(bin + "/tq_l.bin"));
        QVERIFY(ScriviFile(t.filePath("casa/file"), "un file"));
        const QString altra = t.filePath("altra/tormiquestquiz");
        QCOMPARE(CartellaPer(bin, {t.filePath("casa/file/tormiquestquiz"), altra}), altra);
        QCOMPARE(LeggiFile(altra + "/tq_d.bin"), QByteArray("banca nuova"));
        QCOMPARE(CartellaPer(bin, {t.filePath("casa/file/tormiquestquiz")}), condivisa);
        ImpostaAggiornaBanca(nullptr);
    }

    // An installed bank replaces the user's copy only when it is newer than the one copied last and
    // the copy is as it was then: a bank the user compiled or edited is never overwritten.
    void installedBankRefreshRules_data() {
        QTest::addColumn<bool>("installataNuova");
        QTest::addColumn<bool>("copiaCambiata");
        QTest::addColumn<bool>("aggiornata");
        QTest::newRow("newer installed bank, copy untouched") << true << false << true;
        QTest::newRow("newer installed bank, copy the user changed") << true << true << false;
        QTest::newRow("same installed bank") << false << false << false;
        QTest::newRow("same installed bank, copy the user changed") << false << true << false;
    }
    void installedBankRefreshRules() {
        QFETCH(bool, installataNuova);
        QFETCH(bool, copiaCambiata);
        QFETCH(bool, aggiornata);
        QTemporaryDir t;
        const QString bin = t.filePath("p/bin"), condivisa = t.filePath("p/share/tormiquestquiz"),
                      utente = t.filePath("casa/tq");
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(condivisa));
        QVERIFY(ScriviFile(condivisa + "/tq_d.bin", "versione 1"));
        int chiamate = 0;
        ImpostaAggiornaBanca([&](const QString& nuova, const QString& copia, QString&) {
            ++chiamate;
            return QFile::remove(copia) && QFile::copy(nuova, copia);
        });
        QCOMPARE(CartellaPer(bin, {utente}), utente); // the first copy, noted in the stamp
        QCOMPARE(chiamate, 0);
        QCOMPARE(LeggiFile(utente + "/tq_d.bin"), QByteArray("versione 1"));
        const QDateTime dopo = QDateTime::currentDateTime().addSecs(3600);
        if (installataNuova) {
            QVERIFY(ScriviFile(condivisa + "/tq_d.bin", "versione 2, più lunga"));
            QVERIFY(datato(condivisa + "/tq_d.bin", dopo));
        }
        if (copiaCambiata) {
            QVERIFY(ScriviFile(utente + "/tq_d.bin", "compilata dall'utente"));
            QVERIFY(datato(utente + "/tq_d.bin", dopo.addSecs(60)));
        }
        const QByteArray prima = LeggiFile(utente + "/tq_d.bin");
        QCOMPARE(CartellaPer(bin, {utente}), utente);
        QCOMPARE(chiamate, aggiornata ? 1 : 0);
        QCOMPARE(LeggiFile(utente + "/tq_d.bin"), aggiornata ? LeggiFile(condivisa + "/tq_d.bin") : prima);
        QCOMPARE(CartellaPer(bin, {utente}), utente); // and once only
        QCOMPARE(chiamate, aggiornata ? 1 : 0);
        ImpostaAggiornaBanca(nullptr);
    }

    // A test sets the time; durations follow only what the test moves on, and the system clock
    // comes back when the test lets go.
    void clockSetByATest() {
        const QDateTime vigilia(QDate(2026, 3, 28), QTime(23, 59, 30), QTimeZone("Europe/Rome"));
        cOrologio::Imposta(vigilia);
        QCOMPARE(cOrologio::Adesso(), vigilia);
        QCOMPARE(cOrologio::Oggi(), QDate(2026, 3, 28));
        cCronometro c;
        c.start();
        const qint64 prima = cOrologio::Monotono();
        cOrologio::Avanza(45000);
        QCOMPARE(cOrologio::Oggi(), QDate(2026, 3, 29));
        QCOMPARE(c.elapsed(), 45000);
        cOrologio::Imposta(vigilia.addDays(-1)); // the wall clock put back: durations do not shrink
        QCOMPARE(cOrologio::Monotono(), prima + 45000);
        cOrologio::Ripristina();
        QVERIFY(qAbs(cOrologio::Adesso().secsTo(QDateTime::currentDateTime())) < 5);
        QVERIFY(cOrologio::Monotono() >= 0);
    }

    // The settings line of the log carries the clock's date and time.
    void logLineAtTheClocksTime() {
        cOrologio::Imposta(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
        const QString riga = ModFunzioni::DataOraCorrente();
        cOrologio::Ripristina();
        QCOMPARE(riga, QLocale::system().toString(QDate(2026, 12, 31), QLocale::ShortFormat) + " 23:59:59");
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
