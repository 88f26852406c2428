// The statistics record file.
#include "aiuti.h"

#include "bank/cdocumento.h"
#include "common/errore.h"
#include "state/crecordbase.h"

#include <QFile>
#include <QtEndian>
#include <QtTest>

using namespace Aiuti;

namespace {
QList<qint32> campi(const QByteArray& byte, qsizetype da, int quanti) {
    QList<qint32> v;
    for (int i = 0; i < quanti; ++i)
        v << qFromLittleEndian<qint32>(byte.constData() + da + 4 * i);
    return v;
}
} // namespace

class TestStats : public QObject {
    Q_OBJECT

private slots:
    void recordLayoutAfterUpdates() {
        cCartellaProva c;
        const QString p = c.Percorso("tq_d.bin.rec");
        cRecordBase rb;
        QVERIFY(rb.CreateNew(p));
        rb.ClearRecords(10);
        // Question 5: shown three times, answered wrong twice and right once.
        auto cambia = [&](auto modifica) {
            cRecordSpec r = rb.ReadRecord(5);
            modifica(r);
            rb.WriteRecord(5, r);
        };
        for (int i = 0; i < 3; ++i)
            cambia([](cRecordSpec& r) { ++r.nVisualizzate; });
        cambia([](cRecordSpec& r) { ++r.nSbagliate, r.bnUltimoEsito = 2; });
        cambia([](cRecordSpec& r) { ++r.nEsatte; });
        cambia([](cRecordSpec& r) { ++r.nSbagliate, r.bnUltimoEsito = 2; });
        const QByteArray byte = LeggiFile(p);
        QCOMPARE(byte.size(), 200);
        QCOMPARE(campi(byte, 80, 5), (QList<qint32>{3, 0, 1, 2, 2}));
        QCOMPARE(byte.count('\0'), 200 - 4);
        QCOMPARE(rb.FileName(), p);
    }

    void secondHandleSeesEveryWrite() {
        cCartellaProva c;
        const QString p = c.Percorso("s.rec");
        cRecordBase a, b;
        QVERIFY(a.CreateNew(p));
        QVERIFY(b.OpenExisting(p));
        cRecordSpec r;
        r.nEsatte = -7;
        r.bnUltimoEsito = 1;
        a.WriteRecord(3, r);
        QCOMPARE(b.ReadRecord(3).nEsatte, -7);
        r.nEsatte = 70000;
        b.WriteRecord(3, r);
        QCOMPARE(a.ReadRecord(3).nEsatte, 70000);
        QCOMPARE(a.ReadRecord(3).bnUltimoEsito, 1);
    }

    void blockReadsSeeTheirOwnWrites() {
        cCartellaProva c;
        const QString p = c.Percorso("s.rec");
        cRecordBase rb;
        QVERIFY(rb.CreateNew(p));
        rb.ClearRecords(3);
        const cRecordBase::cLetturaBlocco lettura(rb, 3);
        cRecordSpec r;
        r.nVisualizzate = 9;
        rb.WriteRecord(2, r);
        rb.WriteRecord(5, r); // past the block: read back from the file
        QCOMPARE(rb.ReadRecord(2).nVisualizzate, 9);
        QCOMPARE(rb.ReadRecord(5).nVisualizzate, 9);
        QCOMPARE(rb.ReadRecord(4).nVisualizzate, 0);
    }

    // Another program shortens the file (a backup restored with cp) while a draw reads it: the read
    // goes on from what it holds, and what lies past the new end reads as zeros, never a crash.
    void fileShortenedDuringABlockRead() {
        cCartellaProva c;
        const QString p = c.Percorso("s.rec");
        cRecordBase rb;
        QVERIFY(rb.CreateNew(p));
        cRecordSpec r;
        r.nEsatte = 4;
        for (int k = 1; k <= 2000; ++k)
            rb.WriteRecord(k, r);
        const cRecordBase::cLetturaBlocco lettura(rb, 2000);
        QVERIFY(QFile::resize(p, 0));
        QCOMPARE(rb.ReadRecord(1999).nEsatte, 4);
        QCOMPARE(rb.ReadRecord(2001).nEsatte, 0);
    }

    // A sparse file far larger than the bank: only the bank's records are read.
    void hugeSparseFileReadsOnlyTheBank() {
        cCartellaProva c;
        const QString p = c.Percorso("s.rec");
        QVERIFY(ScriviFile(p, QByteArray(20, '\x01')));
        QVERIFY(QFile::resize(p, qint64(8) << 30));
        cRecordBase rb;
        QVERIFY(rb.OpenExisting(p));
        const cRecordBase::cLetturaBlocco lettura(rb, 10);
        QCOMPARE(rb.ReadRecord(1).nVisualizzate, 0x01010101);
        QCOMPARE(rb.ReadRecord(10).nVisualizzate, 0);
    }

    void pastTheEnd() {
        cCartellaProva c;
        const QString p = c.Percorso("s.rec");
        QVERIFY(ScriviFile(p, QByteArray("\x05\0\0\0\x01\0\0\0\x02", 9))); // 9 bytes: a short record
        cRecordBase rb;
        QVERIFY(rb.OpenExisting(p));
        const cRecordSpec primo = rb.ReadRecord(1);
        QCOMPARE(primo.nVisualizzate, 5);
        QCOMPARE(primo.nTralasciate, 1);
        QCOMPARE(primo.nEsatte, 2);
        QCOMPARE(primo.bnUltimoEsito, 0);
        QCOMPARE(rb.ReadRecord(1000).nVisualizzate, 0);
        cRecordSpec r;
        r.bnUltimoEsito = 2;
        rb.WriteRecord(4, r);
        const QByteArray byte = LeggiFile(p);
        QCOMPARE(byte.size(), 80);
        QCOMPARE(campi(byte, 20, 10), QList<qint32>(10, 0));
        QCOMPARE(rb.ReadRecord(4).bnUltimoEsito, 2);
    }

    void badUse() {
        cCartellaProva c;
        cRecordBase rb;
        QVERIFY_THROWS_EXCEPTION(cErrore, rb.ReadRecord(1));
        QVERIFY_THROWS_EXCEPTION(cErrore, rb.WriteRecord(1, cRecordSpec()));
        QVERIFY(!rb.OpenExisting(c.Percorso("manca.rec")));
        QVERIFY(!rb.Initialized());
        QVERIFY(rb.FileName().isEmpty());
        QVERIFY(ScriviFile(c.Percorso("c'è.rec"), "dati"));
        QVERIFY(!rb.CreateNew(c.Percorso("c'è.rec")));
        QCOMPARE(LeggiFile(c.Percorso("c'è.rec")), QByteArray("dati"));
        QVERIFY(rb.OpenExisting(c.Percorso("c'è.rec")));
        QVERIFY_THROWS_EXCEPTION(cErrore, rb.WriteRecord(0, cRecordSpec()));
        QVERIFY_THROWS_EXCEPTION(cErrore, rb.WriteRecord(-1, cRecordSpec()));
        QVERIFY_THROWS_EXCEPTION(cErrore, rb.ReadRecord(0));
        QCOMPARE(LeggiFile(c.Percorso("c'è.rec")), QByteArray("dati")); // never a negative offset
        rb.CloseRecordBase();
        rb.CloseRecordBase();
        QVERIFY(!rb.Initialized());
        QVERIFY(rb.FileName().isEmpty());
    }

    void initializeSizesByTheBank() {
        cCartellaProva c;
        QStringList righe{"AM:A"};
        for (int i = 1; i <= 1200; ++i)
            righe << QStringLiteral("QI:%1,1,1,1").arg(i);
        QVERIFY(ScriviFile(c.Percorso("tq_d.bin"), Banca(righe)));
        const QString p = c.Percorso("tq_d.bin.rec");
        QVERIFY(ScriviFile(p, "vecchio"));
        QFile::setPermissions(p, QFile::ReadOwner);
        cDocumento doc;
        doc.LoadFromText(c.Percorso("tq_d.bin"));
        doc.InitializeRecordBase(p);
        QCOMPARE(LeggiFile(p), QByteArray(24000, '\0'));
    }
};

QTEST_GUILESS_MAIN(TestStats)
#include "tst_stats.moc"
