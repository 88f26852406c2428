// The containers of published banks (PDF, DOCX, ODT, XLSX, ODS) read into lines and sheets, and the download.
#include "import/contenitori.h"
#include "import/scaricamento.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

using namespace Import;

namespace {

// A line drawn on a PDF page: its text in runs, bold where the run says so.
struct Tratto {
    QString testo;
    bool grassetto = false;
};
using RigaPdf = QVector<Tratto>;

// Pages of lines written with Qt's PDF writer, one font for regular runs and its bold face for bold ones.
bool ScriviPdf(const QString& percorso, const QVector<QVector<RigaPdf>>& pagine) {
    QPdfWriter w(percorso);
    w.setResolution(72);
    QPainter p;
    if (!p.begin(&w))
        return false;
    QFont normale(QStringLiteral("DejaVu Sans"), 11), grassetto = normale;
    grassetto.setBold(true);
    for (int i = 0; i < pagine.size(); ++i) {
        if (i > 0)
            w.newPage();
        int y = 60;
        for (const RigaPdf& riga : pagine[i]) {
            int x = 50;
            for (const Tratto& t : riga) {
                p.setFont(t.grassetto ? grassetto : normale);
                p.drawText(x, y, t.testo);
                x += p.fontMetrics().horizontalAdvance(t.testo);
            }
            y += 18;
        }
    }
    return p.end();
}

// A line as "text|**bold**" so that a table row can say what faces it expects.
QString Marcata(const Riga& r) {
    QString s;
    for (const Frammento& f : r.frammenti)
        s += f.grassetto ? QStringLiteral("**%1**").arg(f.testo) : f.testo;
    return s;
}

QStringList Marcate(const Testo& t) {
    QStringList l;
    for (const Riga& r : t.righe)
        l << Marcata(r);
    return l;
}

} // namespace

class TestContenitori : public QObject {
    Q_OBJECT

private slots:
    void pdfLinesWithBoldRunsAndPages() {
        QTemporaryDir d;
        const QString pdf = d.filePath("banca.pdf");
        QVERIFY(ScriviPdf(pdf, {{{{"1. Qual è la capitale d'Italia?"}},
                                 {{"A) Milano"}},
                                 {{"B) Roma", true}},
                                 {{"C) Perché ", false}, {"non", true}, {" so"}}},
                                {{{"2) Seconda domanda"}}, {{"A) Sì", true}}}}));
        Testo t;
        QString errore;
        QVERIFY2(LeggiPdf(pdf, t, errore), qPrintable(errore));
        QCOMPARE(Marcate(t), (QStringList{"1. Qual è la capitale d'Italia?", "A) Milano", "**B) Roma**",
                                          "C) Perché **non** so", "2) Seconda domanda", "**A) Sì**"}));
        QVector<int> pagine, numeri;
        for (const Riga& r : t.righe) {
            pagine << r.pagina;
            numeri << r.numero;
        }
        QCOMPARE(pagine, (QVector<int>{1, 1, 1, 1, 2, 2}));
        QCOMPARE(numeri, (QVector<int>{1, 2, 3, 4, 5, 6}));
        QVERIFY(t.righe[2].TuttaGrassetto());
        QVERIFY(!t.righe[3].TuttaGrassetto());
    }

    void pdfRefused_data() {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("inizio");
        QTest::newRow("scan") << QByteArray() << "Il PDF scansione.pdf non contiene testo (è una scansione?)";
        QTest::newRow("not a PDF") << QByteArray("Questo è un testo qualsiasi.\n")
                                   << "Il file scansione.pdf non è un PDF leggibile";
        QTest::newRow("header only") << QByteArray("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Cat")
                                     << "Il file scansione.pdf non è un PDF leggibile";
        QTest::newRow("empty") << QByteArray("") << "Il file scansione.pdf non è un PDF leggibile";
    }
    void pdfRefused() {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, inizio);
        QTemporaryDir d;
        const QString pdf = d.filePath("scansione.pdf");
        if (QByteArray(QTest::currentDataTag()) == "scan") {
            // A page that is only a picture, as a scanner makes it.
            QPdfWriter w(pdf);
            QPainter p(&w);
            QImage foto(400, 300, QImage::Format_RGB32);
            foto.fill(Qt::white);
            QPainter f(&foto);
            f.setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
            f.drawText(20, 100, QStringLiteral("1. Domanda fotografata"));
            f.end();
            p.drawImage(QRect(0, 0, 4000, 3000), foto);
            QVERIFY(p.end());
        } else {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(contenuto) == contenuto.size());
        }
        Testo t;
        QString errore;
        QVERIFY(!LeggiPdf(pdf, t, errore));
        QVERIFY2(errore.startsWith(inizio), qPrintable(errore));
        QVERIFY(t.righe.isEmpty());
    }

    void pdfMissingFile() {
        Testo t;
        QString errore;
        QVERIFY(!LeggiPdf(QStringLiteral("/nessuna/cartella/banca.pdf"), t, errore));
        QVERIFY2(errore.startsWith("Impossibile aprire il file banca.pdf"), qPrintable(errore));
    }
};

QTEST_MAIN(TestContenitori)
#include "tst_contenitori.moc"
