// Reading published banks: the list parser's conventions and problems, the tables, the interchange
// formats and their round trips, and `tqbanca importa`.
#include "aiuti.h"

#include "import/banca.h"
#include "import/lettore.h"
#include "import/lista.h"
#include "import/marcatura.h"
#include "import/piattaforme.h"
#include "import/tabella.h"

#include "bank/cargomento.h"
#include "bank/cdocumento.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace Aiuti;
using namespace Import;

namespace {
// A document as a container reader gives it: "**" opens and closes a bold run, a line "\f" starts a
// new page (pages are numbered only when the text has one).
Testo documento(const QString& sorgente) {
    Testo t;
    const bool pagine = sorgente.contains(u'\f');
    int pagina = 1, numero = 0;
    for (const QString& l : sorgente.split(u'\n')) {
        ++numero;
        if (l == QLatin1String("\f")) {
            ++pagina;
            continue;
        }
        Riga r;
        r.pagina = pagine ? pagina : 0;
        r.numero = numero;
        bool grassetto = false;
        for (const QString& pezzo : l.split(QStringLiteral("**"))) {
            if (!pezzo.isEmpty()) r.frammenti << Frammento{pezzo, grassetto};
            grassetto = !grassetto;
        }
        t.righe << r;
    }
    return t;
}

Lettura lista(const QString& sorgente, Chiave chiave = Chiave::Auto, const ChiaveEsterna* esterna = nullptr) {
    Opzioni o;
    o.chiave = chiave;
    Lettura l;
    QString errore;
    const bool ok = LeggiLista(documento(sorgente), o, QStringLiteral("Bando"), esterna, l, errore);
    Q_ASSERT(ok);
    Controlla(l, QStringLiteral("Bando"));
    return l;
}

QList<int> chiavi(const Lettura& l) {
    QList<int> k;
    for (const QuesitoLetto& q : l.quesiti)
        k << q.esatta;
    return k;
}

QStringList numeri(const Lettura& l) {
    QStringList n;
    for (const QuesitoLetto& q : l.quesiti)
        n << q.numero;
    return n;
}
} // namespace

class TestImport : public QObject {
    Q_OBJECT

private slots:
    // Each key convention on a small list: what is found, and the keys it gives.
    void convenzioni_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("chiedi");
        QTest::addColumn<QString>("trovata");
        QTest::addColumn<QStringList>("numeri");
        QTest::addColumn<QList<int>>("esatte");
        QTest::addColumn<QStringList>("risposteUltima"); // the last question's answers, as stored

        QTest::newRow("grassetto, letter and text in bold, or text only")
            << "Quiz di prova\n1. Quanto fa 2+2?\nA) 3\n**B) 4**\nC) 5\n2. La capitale d'Italia è\na) "
               "Milano\nb) "
               "**Roma**\nc) Torino"
            << int(Chiave::Auto) << "grassetto" << QStringList{"1", "2"} << QList<int>{2, 2}
            << QStringList{"Milano", "Roma", "Torino"};
        QTest::newRow("segno: * # before or after, ✓, (esatta), > before the letter")
            << QString::fromUtf8(
                   "1) Prima\nA) uno\nB) due *\nC) tre\n2) Seconda\n*A) alfa\nB) beta\n3) Terza\nA - x\n"
                   "B - y (esatta)\n4) Quarta\nA. p\nB. ✓ q\n5) Quinta\n> A) m\nB) n\n6) Sesta\nA) r\nB) s #")
            << int(Chiave::Auto) << "segno" << QStringList{"1", "2", "3", "4", "5", "6"}
            << QList<int>{2, 1, 2, 2, 1, 2} << QStringList{"r", "s"};
        QTest::newRow("riga, with answers numbered where questions are words")
            << "Domanda 1\nIl sindaco è eletto\n1) dal consiglio\n2) dai cittadini\n3) dalla "
               "giunta\nRisposta esatta: "
               "B\nDomanda 2\nIl bilancio è approvato\n1) dal consiglio\n2) dal sindaco\nSoluzione: "
               "a\nDomanda 3\nChi "
               "nomina la giunta?\n1) il sindaco\n2) il prefetto\nRisposta corretta: A"
            << int(Chiave::Auto) << "riga" << QStringList{"1", "2", "3"} << QList<int>{2, 1, 1}
            << QStringList{"il sindaco", "il prefetto"};
        QTest::newRow("prima, asked for")
            << "1. Uno\nA) giusta\nB) sbagliata\n2. Due\nA) giusta\nB) sbagliata\nC) no" << int(Chiave::Prima)
            << "prima" << QStringList{"1", "2"} << QList<int>{1, 1}
            << QStringList{"giusta", "sbagliata", "no"};
        QTest::newRow("tabella at the end, entries in every form")
            << "1. Uno\nA) a\nB) b\n2. Due\nA) a\nB) b\nC) c\n3. Tre\nA) a\nB) b\n4. Quattro\nA) a\nB) "
               "b\nCHIAVE DELLE "
               "RISPOSTE\n1 B   2-C\n3) A\n4. b"
            << int(Chiave::Auto) << "tabella" << QStringList{"1", "2", "3", "4"} << QList<int>{2, 3, 1, 2}
            << QStringList{"a", "b"};
        QTest::newRow("tabella after Soluzioni, numbers N. 123")
            << "N. 101 Primo\nA) a\nB) b\nN. 102 Secondo\nA) a\nB) b\nSoluzioni:\n101 - B\n102 - A"
            << int(Chiave::Auto) << "tabella" << QStringList{"101", "102"} << QList<int>{2, 1}
            << QStringList{"a", "b"};
        QTest::newRow("grassetto asked, though the question is bold too")
            << "**1. Domanda in grassetto**\nA) no\n**B) sì**\n**2. Altra**\nA) **sì**\nB) no"
            << int(Chiave::Grassetto) << "grassetto" << QStringList{"1", "2"} << QList<int>{2, 1}
            << QStringList{QString::fromUtf8("sì"), "no"};
        QTest::newRow("segno asked: signs go, whatever else is bold")
            << "1. Uno\nA) **a**\nB) b (esatta)" << int(Chiave::Segno) << "segno" << QStringList{"1"}
            << QList<int>{2} << QStringList{"a", "b"};
    }
    void convenzioni() {
        QFETCH(QString, testo);
        QFETCH(int, chiedi);
        QFETCH(QString, trovata);
        QFETCH(QStringList, numeri);
        QFETCH(QList<int>, esatte);
        QFETCH(QStringList, risposteUltima);
        const Lettura l = lista(testo, Chiave(chiedi));
        QCOMPARE(NomeChiave(l.chiave), trovata);
        QCOMPARE(::numeri(l), numeri);
        QCOMPARE(chiavi(l), esatte);
        QCOMPARE(l.quesiti.back().risposte, risposteUltima);
        for (const QuesitoLetto& q : l.quesiti)
            QVERIFY2(q.problemi.isEmpty(), qPrintable(q.numero + ": " + q.problemi.join(", ")));
    }

    // Without any mark, nothing is guessed: every question lacks its key, and the reader says why.
    void senzaChiaveNienteIndovinato() {
        const Lettura l = lista("1. Uno\nA) a\nB) b\n2. Due\nA) a\nB) b");
        QCOMPARE(l.chiave, Chiave::Auto);
        QCOMPARE(chiavi(l), (QList<int>{0, 0}));
        QCOMPARE(l.quesiti[0].problemi, QStringList{"nessuna risposta esatta"});
        QCOMPARE(l.avvisi.size(), 1);
    }

    void chiaveEsterna() {
        const ChiaveEsterna e = LeggiChiave(documento("Chiave\n1 C 2 A\n3-b"));
        QCOMPARE(e, (ChiaveEsterna{{1, 3}, {2, 1}, {3, 2}}));
        const Lettura l = lista("1. Uno\nA) a\nB) b\nC) c\n2. Due\nA) a\nB) b\n3. Tre\nA) **a**\nB) b",
                                Chiave::Tabella, &e);
        QCOMPARE(chiavi(l), (QList<int>{3, 1, 2}));
    }

    // Text over several lines, words cut at the line's end, numbers that open a line of text.
    void testiSuPiuRighe() {
        const Lettura l =
            lista("12. Secondo il decreto del\n2010. il termine per l'ammini-\nstrazione è\nA) di trenta\n"
                  "giorni\nB) **di sessanta giorni**\n13. Seguente\nA) a\nB) **b**");
        QCOMPARE(numeri(l), (QStringList{"12", "13"}));
        QCOMPARE(l.quesiti[0].testo,
                 QString::fromUtf8("Secondo il decreto del 2010. il termine per l'amministrazione è"));
        QCOMPARE(l.quesiti[0].risposte, (QStringList{"di trenta giorni", "di sessanta giorni"}));
        QCOMPARE(l.quesiti[0].esatta, 2);
        QCOMPARE(l.quesiti[0].numeroUfficiale, 12);
    }

    // Page headers, footers and numbers repeated on every page are not question text; the page is
    // where the question starts.
    void testatineDiPagina() {
        const QString intestazione = "Comune di Zuziza - Banca dati ufficiale";
        QString t;
        for (int p = 1; p <= 4; ++p) {
            if (p > 1) t += "\f\n";
            t += intestazione + "\n";
            if (p == 1) t += "1. Prima domanda\nA) a\n**B) b**\n2. Seconda domanda che\n";
            if (p == 2) t += "continua qui\nA) **a**\nB) b\n3. Terza\nA) a\n";
            if (p == 3) t += "**B) b**\n4. Quarta\nA) **a**\nB) b\n";
            if (p == 4) t += "5. Quinta\nA) a\nB) **b**\n";
            t += QString("Pagina %1 di 4\n").arg(p);
        }
        const Lettura l = lista(t);
        QCOMPARE(numeri(l), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(l.quesiti[1].testo, QString("Seconda domanda che continua qui"));
        QCOMPARE(l.quesiti[2].risposte, (QStringList{"a", "b"}));
        QCOMPARE(l.quesiti[4].risposte, (QStringList{"a", "b"}));
        QCOMPARE(chiavi(l), (QList<int>{2, 1, 2, 1, 2}));
        QCOMPARE(l.quesiti[3].dove, QString("pagina 3"));
    }

    // Headings become topics; questions before any heading take the file's topic.
    void argomenti() {
        const Lettura l = lista(
            "1. Senza titolo\nA) **a**\nB) b\nMATERIA: Diritto amministrativo\n2. Due\nA) a\nB) "
            "**b**\nLOGICA\n3. Tre\nQUALE DEI SEGUENTI?\nA) **a**\nB) b\n4. Quattro\nA) a\nB) **b**\nC) "
            "TUTTE LE\nPRECEDENTI\n5. Cinque\nA) **a**\nB) b\nArgomento: diritto AMMINISTRATIVO\n6. "
            "Sei\nA) **a**\nB) b");
        QStringList a;
        for (const QuesitoLetto& q : l.quesiti)
            a << q.argomento;
        QCOMPARE(a, (QStringList{"Bando", "Diritto amministrativo", "LOGICA", "LOGICA", "LOGICA",
                                 "Diritto amministrativo"}));
        QCOMPARE(l.argomenti, (QStringList{"Bando", "Diritto amministrativo", "LOGICA"}));
        QCOMPARE(l.quesiti[2].testo, QString("Tre QUALE DEI SEGUENTI?"));
        QCOMPARE(l.quesiti[3].risposte.back(), QString("TUTTE LE PRECEDENTI"));
    }

    // Every problem a question can have, each on the smallest list that shows it.
    void problemi_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("chiave");
        QTest::addColumn<int>("quale");
        QTest::addColumn<QStringList>("problemi");
        QTest::newRow("nessuna risposta esatta")
            << "1. Uno\nA) **a**\nB) b\n2. Due\nA) a\nB) b" << int(Chiave::Grassetto) << 1
            << QStringList{"nessuna risposta esatta"};
        QTest::newRow("due risposte esatte") << "1. Uno\nA) **a**\nB) **b**\nC) c" << int(Chiave::Grassetto)
                                             << 0 << QStringList{"due risposte esatte"};
        QTest::newRow("meno di due risposte")
            << "1. Uno\nA) a" << int(Chiave::Prima) << 0 << QStringList{"meno di due risposte"};
        QTest::newRow("più di cinque risposte")
            << "1. Uno\nA) a\nB) b\nC) c\nD) d\nE) e\nF) f" << int(Chiave::Prima) << 0
            << QStringList{QString::fromUtf8("più di cinque risposte")};
        QTest::newRow("numero ripetuto") << "3. Uno\nA) a\nB) b\n3. Due\nA) a\nB) b" << int(Chiave::Prima)
                                         << 1 << QStringList{"numero ripetuto"};
        QTest::newRow("domanda vuota")
            << "1.\nA) a\nB) b" << int(Chiave::Prima) << 0 << QStringList{"domanda vuota"};
        QTest::newRow("key past the answers") << "1. Uno\nA) a\nB) b\nRisposta esatta: D" << int(Chiave::Riga)
                                              << 0 << QStringList{"nessuna risposta esatta"};
        QTest::newRow("several at once")
            << "1.\nA) **a**" << int(Chiave::Grassetto) << 0
            << QStringList{"nessuna risposta esatta", "meno di due risposte", "domanda vuota"};
    }
    void problemi() {
        QFETCH(QString, testo);
        QFETCH(int, chiave);
        QFETCH(int, quale);
        QFETCH(QStringList, problemi);
        const Lettura l = lista(testo, Chiave(chiave));
        QVERIFY(quale < l.quesiti.size());
        QCOMPARE(l.quesiti[quale].problemi, problemi);
    }

    // Texts become the bank's markup: escaped, line breaks as <br>, characters the bank cannot hold
    // as the entity the display knows.
    void marcatura_data() {
        QTest::addColumn<QString>("ingresso");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("marcatura");
        QTest::addColumn<QString>("mostrato");
        QTest::newRow("plain") << QString::fromUtf8("a < b & c > d\nfine ≤ 3 ﬁne €") << false
                               << QString::fromUtf8("a &lt; b &amp; c &gt; d<br>fine &le; 3 fine €")
                               << QString::fromUtf8("a < b & c > d\nfine <= 3 fine €");
        QTest::newRow("html") << QString::fromUtf8("<p>Il <u>non</u> &egrave; &lt;tag&gt;</p><p>due&nbsp; "
                                                   "<b>righe</b></p><img src=\"x.png\">")
                              << true << QString::fromUtf8("Il <u>non</u> è &lt;tag&gt;<br>due righe")
                              << QString::fromUtf8("Il <<non>> è <tag>\ndue righe");
        QTest::newRow("html, a lone < is text")
            << "1 < 2 &amp; 3 &unknown; <" << true << "1 &lt; 2 &amp; 3 &amp;unknown; &lt;"
            << "1 < 2 & 3 &unknown; <";
    }
    void marcatura() {
        QFETCH(QString, ingresso);
        QFETCH(bool, html);
        QFETCH(QString, marcatura);
        QFETCH(QString, mostrato);
        const QString m = html ? RiduciHtml(ingresso) : InMarcatura(ingresso);
        QCOMPARE(m, marcatura);
        QCOMPARE(DaMarcatura(m), mostrato);
    }
};

QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
