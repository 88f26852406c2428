// Reading published banks: the list parser's conventions and problems, the tables, the interchange
// formats and their round trips, and `tqbanca importa`.
#include "aiuti.h"

#include "import/banca.h"
#include "import/lettore.h"
#include "import/lista.h"
#include "import/marcatura.h"
#include "import/piattaforme.h"
#include "import/scaricamento.h"
#include "import/tabella.h"

#include "bank/cargomento.h"
#include "bank/cdocumento.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace Aiuti;
using namespace Import;

namespace {
// A document as a container reader gives it: "**" opens and closes a bold run, a line "\f" starts a
// new page (pages are numbered only when the text has one).
Testo documento(const QString& sorgente) {
    // Builds the Testo one source line at a time, turning "**" pairs into bold fragments.
    Testo t;
    // Without any form feed every line gets page 0, which the readers take as having no page
    // numbers.
    const bool pagine = sorgente.contains(u'\f');
    // numero also counts the "\f" lines, so each line number matches the line's position in the
    // source.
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
        // Splitting on "**" alternates plain and bold: "**B) 4**" gives "", "B) 4" and "", and the
        // empty first piece still flips the flag, so "B) 4" is bold.
        for (const QString& pezzo : l.split(QStringLiteral("**"))) {
            if (!pezzo.isEmpty()) r.frammenti << Frammento{pezzo, grassetto};
            grassetto = !grassetto;
        }
        t.righe << r;
    }
    return t;
}

// Every list read here uses "Bando" as the file's topic, which is why untitled questions end up
// with that topic.
Lettura lista(const QString& sorgente, Chiave chiave = Chiave::Auto, const ChiaveEsterna* esterna = nullptr) {
    Opzioni o;
    o.chiave = chiave;
    Lettura l;
    QString errore;
    const bool ok = LeggiLista(documento(sorgente), o, QStringLiteral("Bando"), esterna, l, errore);
    Q_ASSERT(ok);
    // Controlla runs with the same topic before the result is returned, and the tests then read
    // the problems lists of its output.
    Controlla(l, QStringLiteral("Bando"));
    return l;
}

// Keys are 1-based answer positions, and 0 means no key was found.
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

using Esito = cEseguito;

// uscita names the file that receives the run's output, which ritorno later reads back; limiteFile
// is passed through to Esegui, and at 40 it makes writing the bank fail.
Esito tqbanca(const QStringList& argomenti, const QString& uscita = QString(), qint64 limiteFile = 0) {
    return Esegui(Programma("tqbanca"), argomenti, uscita, limiteFile);
}

// A bank in the installed form from its source, as compila writes it.
bool compila(const cCartellaProva& c, const QString& nome, const QByteArray& sorgente) {
    // Writes the source as nome.txt and compiles it into nome; it succeeds only when tqbanca exits
    // with 0.
    return ScriviFile(c.Percorso(nome + ".txt"), sorgente) &&
           tqbanca({"compila", c.Percorso(nome + ".txt"), c.Percorso(nome)}).codice == 0;
}

// What a user sees of each question: gazette, topic, text, answers, key, explanation.
QStringList mostrato(const QString& banca, bool argomenti = true, bool spiegazioni = true) {
    cDocumento d;
    d.LoadFromText(banca);
    QStringList r;
    for (const auto& q : *d.Quesiti()) {
        // Argomento can be null, which leaves that field empty; passing argomenti as false blanks
        // it for every question, so formats without topics can still be compared.
        QStringList x{QString::number(q->IDGazzetta),
                      argomenti && q->Argomento() ? q->Argomento()->Descrizione : "", q->VisualDescrizione()};
        // NumRisposte is a count for the whole bank, so every row has the same number of answer
        // fields.
        for (int i = 1; i <= d.NumRisposte(); ++i)
            x << q->VisualRisposta(i);
        x << QString::number(q->RispostaCorretta) << (spiegazioni ? q->VisualHint() : QString());
        // The " | " separator lets the tests pick single fields with QString::section.
        r << x.join(" | ");
    }
    return r;
}

// A source with what the bank's markup can hold: underline, a line break, entities, accents, signs.
const char SorgenteRitorno[] = "AM:Diritto è bello\n"
                               "AM:Logica & calcolo\n"
                               "QI:7,1,2,3\n"
                               "QD:Il <u>non</u> è &quot;tutto&quot;: 2 &times; 3 &le; 7?<br>Seconda riga\n"
                               "HI:Perché sì… “così”\n"
                               "R1:a < b & c\n"
                               "R2:€ 5; \"citato\", con virgole\n"
                               "R3:{graffe} ~tilde =uguale #cancelletto :due punti\n"
                               "R4:- meno davanti\n"
                               "QI:9,2,1,1\n"
                               "QD:Quale?\n"
                               "R1:uno\n"
                               "R2:due\n"
                               "R3:tre\n"
                               "R4:quattro\n"
                               "QI:12,1,3,4\n"
                               "QD:Ultima\n"
                               "R1:A) non è una lettera\n"
                               "R2:ANSWER: no\n"
                               "R3:=5\n"
                               "R4:'apostrofo\n";
} // namespace

// Each private slot is a test; a slot named x_data supplies the rows that slot x runs once each.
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
        // Only the last question's answers are compared, and they are the stored text after the
        // letter and any key mark have been removed.
        QTest::addColumn<QStringList>("risposteUltima"); // the last question's answers, as stored

        QTest::newRow("grassetto, letter and text in bold, or text only")
            << "Quiz di prova\n1. Quanto fa 2+2?\nA) 3\n**B) 4**\nC) 5\n2. La capitale d'Italia è\na) "
               "Milano\nb) "
               "**Roma**\nc) Torino"
            << int(Chiave::Auto) << "grassetto" << QStringList{"1", "2"} << QList<int>{2, 2}
            << QStringList{"Milano", "Roma", "Torino"};
        // The ">" before A gives question 5 key 1, and "*A" gives question 2 key 1.
        QTest::newRow("segno: * # before or after, ✓, (esatta), > before the letter")
            << QString::fromUtf8(
                   "1) Prima\nA) uno\nB) due *\nC) tre\n2) Seconda\n*A) alfa\nB) beta\n3) Terza\nA - x\n"
                   "B - y (esatta)\n4) Quarta\nA. p\nB. ✓ q\n5) Quinta\n> A) m\nB) n\n6) Sesta\nA) r\nB) s #")
            << int(Chiave::Auto) << "segno" << QStringList{"1", "2", "3", "4", "5", "6"}
            << QList<int>{2, 1, 2, 2, 1, 2} << QStringList{"r", "s"};
        // Answers numbered 1) 2) 3) while the key line gives a letter: "B" maps to 2, a lower-case
        // "a" to 1, and the digit "1" to 1.
        QTest::newRow("riga, with answers numbered where questions are words")
            << "Domanda 1\nIl sindaco è eletto\n1) dal consiglio\n2) dai cittadini\n3) dalla "
               "giunta\nRisposta esatta: "
               "B\nDomanda 2\nIl bilancio è approvato\n1) dal consiglio\n2) dal sindaco\nSoluzione: "
               "a\nDomanda 3\nChi "
               "nomina la giunta?\n1) il sindaco\n2) il prefetto\nRisposta corretta: 1"
            << int(Chiave::Auto) << "riga" << QStringList{"1", "2", "3"} << QList<int>{2, 1, 1}
            << QStringList{"il sindaco", "il prefetto"};
        // Questions numbered "1)" and answers numbered "1." are told apart by their punctuation;
        // the "*" after an answer marks it.
        QTest::newRow("numbered answers, questions numbered otherwise")
            << "1) Uno\n1. a\n2. b *\n3. c\n4. d\n2) Due\n1. x *\n2. y\n3) Tre\n1. p\n2. q\n3. r *"
            << int(Chiave::Auto) << "segno" << QStringList{"1", "2", "3"} << QList<int>{2, 1, 3}
            << QStringList{"p", "q", "r"};
        QTest::newRow("prima, asked for")
            << "1. Uno\nA) giusta\nB) sbagliata\n2. Due\nA) giusta\nB) sbagliata\nC) no" << int(Chiave::Prima)
            << "prima" << QStringList{"1", "2"} << QList<int>{1, 1}
            << QStringList{"giusta", "sbagliata", "no"};
        // The key table accepts several entries on one line and the forms "1 B", "2-C", "3) A" and
        // "4. b", which give 2, 3, 1 and 2.
        QTest::newRow("tabella at the end, entries in every form")
            << "1. Uno\nA) a\nB) b\n2. Due\nA) a\nB) b\nC) c\n3. Tre\nA) a\nB) b\n4. Quattro\nA) a\nB) "
               "b\nCHIAVE DELLE "
               "RISPOSTE\n1 B   2-C\n3) A\n4. b"
            << int(Chiave::Auto) << "tabella" << QStringList{"1", "2", "3", "4"} << QList<int>{2, 3, 1, 2}
            << QStringList{"a", "b"};
        // A number written after "N." is kept as "101", not renumbered.
        QTest::newRow("tabella after Soluzioni, numbers N. 123")
            << "N. 101 Primo\nA) a\nB) b\nN. 102 Secondo\nA) a\nB) b\nSoluzioni:\n101 - B\n102 - A"
            << int(Chiave::Auto) << "tabella" << QStringList{"101", "102"} << QList<int>{2, 1}
            << QStringList{"a", "b"};
        // Bold question lines are not taken as bold answers, so only "B) sì" and "sì" count as
        // keys.
        QTest::newRow("grassetto asked, though the question is bold too")
            << "**1. Domanda in grassetto**\nA) no\n**B) sì**\n**2. Altra**\nA) **sì**\nB) no"
            << int(Chiave::Grassetto) << "grassetto" << QStringList{"1", "2"} << QList<int>{2, 1}
            << QStringList{QString::fromUtf8("sì"), "no"};
        // Asking for segno means the bold "a" is ignored, "(esatta)" picks B, and the mark is
        // removed from the stored "b".
        QTest::newRow("segno asked: signs go, whatever else is bold")
            << "1. Uno\nA) **a**\nB) b (esatta)" << int(Chiave::Segno) << "segno" << QStringList{"1"}
            << QList<int>{2} << QStringList{"a", "b"};
    }
    // Beyond the detected convention, numbers and keys, every row also requires that no question
    // has any problem.
    void convenzioni() {
        QFETCH(QString, testo);
        QFETCH(int, chiedi);
        QFETCH(QString, trovata);
        QFETCH(QStringList, numeri);
        QFETCH(QList<int>, esatte);
        QFETCH(QStringList, risposteUltima);
        const Lettura l = lista(testo, Chiave(chiedi));
        QCOMPARE(NomeChiave(l.chiave), trovata);
        // Written with :: to reach the helper function, since the local QFETCH variable numeri
        // hides it.
        QCOMPARE(::numeri(l), numeri);
        QCOMPARE(chiavi(l), esatte);
        QCOMPARE(l.quesiti.back().risposte, risposteUltima);
        for (const QuesitoLetto& q : l.quesiti)
            QVERIFY2(q.problemi.isEmpty(), qPrintable(q.numero + ": " + q.problemi.join(", ")));
    }

    // Without any mark, nothing is guessed: every question lacks its key, and the reader says why.
    void senzaChiaveNienteIndovinato() {
        // Two questions with no bold, sign, key line or table.
        const Lettura l = lista("1. Uno\nA) a\nB) b\n2. Due\nA) a\nB) b");
        QCOMPARE(l.chiave, Chiave::Auto);
        QCOMPARE(chiavi(l), (QList<int>{0, 0}));
        QCOMPARE(l.quesiti[0].problemi, QStringList{"nessuna risposta esatta"});
        // A single warning for the whole read, not one per question.
        QCOMPARE(l.avvisi.size(), 1);
    }

    // A long read reports its progress and stops when asked to.
    void annullata() {
        struct cAvanzamento : IAvanzamento {
            qint64 ultimo = -1;
            void Avanzamento(qint64 fatti, qint64) override { ultimo = fatti; }
            // Asks for cancellation once a progress report reaches 2048.
            bool Annullato() const override { return ultimo >= 2048; }
        } a;
        QString t;
        // 1000 questions of three lines each, more input than the 2048 at which the read is
        // cancelled.
        for (int i = 1; i <= 1000; ++i)
            t += QString("%1. Domanda\nA) a *\nB) b\n").arg(i);
        Opzioni o;
        o.avanzamento = &a;
        Lettura l;
        QString errore;
        QVERIFY(!LeggiLista(documento(t), o, "Bando", nullptr, l, errore));
        QCOMPARE(errore, QString("lettura annullata"));
        // ultimo ends at exactly 2048, so no progress is reported after the report that triggered
        // the cancellation.
        QCOMPARE(a.ultimo, 2048);
        // This also pins the order of the formats, the same order the --formato error message
        // lists below.
        QCOMPARE(cLettori().Formati(), (QStringList{"auto", "pdf", "docx", "odt", "xlsx", "ods", "csv",
                                                    "aiken", "gift", "moodle"}));
    }

    void chiaveEsterna() {
        // Several entries on one line and a lower-case letter: C, A and b become 3, 1 and 2.
        const ChiaveEsterna e = LeggiChiave(documento("Chiave\n1 C 2 A\n3-b"));
        QCOMPARE(e, (ChiaveEsterna{{1, 3}, {2, 1}, {3, 2}}));
        // Question 3 has A in bold, but with Tabella and the external key it takes 2 from the key.
        const Lettura l = lista("1. Uno\nA) a\nB) b\nC) c\n2. Due\nA) a\nB) b\n3. Tre\nA) **a**\nB) b",
                                Chiave::Tabella, &e);
        QCOMPARE(chiavi(l), (QList<int>{3, 1, 2}));
    }

    // Text over several lines, words cut at the line's end, numbers that open a line of text.
    void testiSuPiuRighe() {
        // "2010." opens a line inside a question's text and is not taken as question 2010;
        // "ammini-" and "stra..." are joined without a space.
        const Lettura l =
            lista("12. Secondo il decreto del\n2010. il termine per l'ammini-\nstrazione è\nA) di trenta\n"
                  "giorni\nB) **di sessanta giorni**\n13. Seguente\nA) a\nB) **b**");
        QCOMPARE(numeri(l), (QStringList{"12", "13"}));
        QCOMPARE(l.quesiti[0].testo,
                 QString::fromUtf8("Secondo il decreto del 2010. il termine per l'amministrazione è"));
        QCOMPARE(l.quesiti[0].risposte, (QStringList{"di trenta giorni", "di sessanta giorni"}));
        QCOMPARE(l.quesiti[0].esatta, 2);
        // numeroUfficiale is the integer form of the number "12".
        QCOMPARE(l.quesiti[0].numeroUfficiale, 12);
    }

    // Page headers, footers and numbers repeated on every page are not question text; the page is
    // where the question starts.
    void testatineDiPagina() {
        // The same header opens all four pages and a "Pagina n di 4" line closes each; neither may
        // end up in question text.
        const QString intestazione = "Comune di Zuziza - Banca dati ufficiale";
        QString t;
        for (int p = 1; p <= 4; ++p) {
            if (p > 1) t += "\f\n";
            t += intestazione + "\n";
            // Question 2 starts on page 1 and continues on page 2; question 3's answer B is on
            // page 3.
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
        // dove gives the page where question 4 starts, not where its answers are.
        QCOMPARE(l.quesiti[3].dove, QString("pagina 3"));

        // A text converter's output: form feeds between the pages.
        const Testo testo = TestoDaRighe(QString(t).replace("**", "").replace("\f\n", "\f"));
        Lettura s;
        QString errore;
        QVERIFY(LeggiLista(testo, Opzioni(), "Bando", nullptr, s, errore));
        QCOMPARE(s.quesiti.size(), 5);
        QCOMPARE(s.quesiti[1].testo, QString("Seconda domanda che continua qui"));
        QCOMPARE(s.quesiti[3].dove, QString("pagina 3"));
    }

    // Headings become topics; questions before any heading take the file's topic.
    void argomenti() {
        // Headings appear in three forms: "MATERIA:", an upper-case line alone, and "Argomento:".
        // An upper-case line right after a question's number or inside an answer stays text.
        const Lettura l = lista(
            "1. Senza titolo\nA) **a**\nB) b\nMATERIA: Diritto amministrativo\n2. Due\nA) a\nB) "
            "**b**\nLOGICA\n3. Tre\nQUALE DEI SEGUENTI?\nA) **a**\nB) b\n4. Quattro\nA) a\nB) **b**\nC) "
            "TUTTE LE\nPRECEDENTI\n5. Cinque\nA) **a**\nB) b\nArgomento: diritto AMMINISTRATIVO\n6. "
            "Sei\nA) **a**\nB) b");
        QStringList a;
        for (const QuesitoLetto& q : l.quesiti)
            a << q.argomento;
        // "Argomento: diritto AMMINISTRATIVO" is matched to the earlier topic regardless of case
        // and takes that topic's first spelling.
        QCOMPARE(a, (QStringList{"Bando", "Diritto amministrativo", "LOGICA", "LOGICA", "LOGICA",
                                 "Diritto amministrativo"}));
        // Each topic is listed once, in the order it is first met.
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
        // Index 1: the first question has its bold key, the second has none.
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
        // Only the second question with number 3 is flagged, not the first.
        QTest::newRow("numero ripetuto") << "3. Uno\nA) a\nB) b\n3. Due\nA) a\nB) b" << int(Chiave::Prima)
                                         << 1 << QStringList{"numero ripetuto"};
        QTest::newRow("domanda vuota")
            << "1.\nA) a\nB) b" << int(Chiave::Prima) << 0 << QStringList{"domanda vuota"};
        // Key D with only two answers counts as no key.
        QTest::newRow("key past the answers") << "1. Uno\nA) a\nB) b\nRisposta esatta: D" << int(Chiave::Riga)
                                              << 0 << QStringList{"nessuna risposta esatta"};
        // Several problems are listed in this fixed order.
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
        // <, & and > are escaped, a newline becomes <br>, ≤ becomes &le;, the ligature becomes
        // "fi" and € stays; the display shows &le; as "<=".
        QTest::newRow("plain") << QString::fromUtf8("a < b & c > d\nfine ≤ 3 ﬁne €") << false
                               << QString::fromUtf8("a &lt; b &amp; c &gt; d<br>fine &le; 3 fine €")
                               << QString::fromUtf8("a < b & c > d\nfine <= 3 fine €");
        // Paragraphs become <br>, <u> is kept, <b> and the picture go, &egrave; becomes è, the
        // non-breaking space and the space after it become one space, and the display shows <u> as
        // << >>.
        QTest::newRow("html") << QString::fromUtf8("<p>Il <u>non</u> &egrave; &lt;tag&gt;</p><p>due&nbsp; "
                                                   "<b>righe</b></p><img src=\"x.png\">")
                              << true << QString::fromUtf8("Il <u>non</u> è &lt;tag&gt;<br>due righe")
                              << QString::fromUtf8("Il <<non>> è <tag>\ndue righe");
        // In HTML input an unknown entity stays as text with its & escaped, and a lone < is
        // escaped.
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

    // Tables: the columns found by their names, the key as a letter, a number or the answer's text.
    void tabelle() {
        // A title row comes before the header; the key is given as the letter "B", the number "1",
        // and the text " Forse ", which matches the third answer despite the spaces and the case;
        // the empty row is skipped and row 13 has no key.
        Foglio f1{"Diritto",
                  {{"Elenco ufficiale"},
                   {"N.", "Quesito", "Risposta A", "Risposta B", "Risposta C", "Esatta", "Spiegazione"},
                   {"10", "Primo?", "a", "b", "c", "B", "perché"},
                   {"11", "Secondo?", "x", "y", "", "1", ""},
                   {"", "", "", "", "", "", ""},
                   {"12", "Terzo?", "sì", "no", "forse", " Forse ", ""},
                   {"13", "Quarto?", "a", "b", "", "", ""}}};
        // Column D without a C; the second row's key cell starts with an apostrophe, and that
        // question ends up with key 0.
        Foglio f2{"Logica",
                  {{"Domanda", "A", "B", "D", "Corretta", "Materia"},
                   {"Altro?", "p", "q", "s", "c", "Insiemi"},
                   {"Ancora?", "p", "q", "", "'=q", ""}}};
        Opzioni o;
        Lettura l;
        QString errore;
        QVERIFY(LeggiFogli({f1, f2}, o, "File", l, errore));
        Controlla(l, "File");
        // No column holds a number in the second sheet, so those numbers are empty.
        QCOMPARE(numeri(l), (QStringList{"10", "11", "12", "13", "", ""}));
        QCOMPARE(chiavi(l), (QList<int>{2, 1, 3, 0, 0, 0}));
        QCOMPARE(l.quesiti[0].spiegazione, QString::fromUtf8("perché"));
        QCOMPARE(l.quesiti[1].risposte, (QStringList{"x", "y"}));
        QCOMPARE(l.quesiti[3].problemi, QStringList{"nessuna risposta esatta"});
        // Rows are counted from 1, including the title row.
        QCOMPARE(l.quesiti[3].dove, QString("foglio Diritto, riga 7"));
        // Column D without C: the answers keep their letters, the key "c" an empty answer.
        QCOMPARE(l.quesiti[4].risposte, (QStringList{"p", "q", "", "s"}));
        // The sheets' names and the Materia value, in the order they are first met.
        QCOMPARE(l.argomenti, (QStringList{"Diritto", "Insiemi", "Logica"}));
        // With primoFoglio only the first sheet is read, and its questions take the file's topic
        // instead of the sheet's name.
        o.primoFoglio = true;
        Lettura primo;
        QVERIFY(LeggiFogli({f1, f2}, o, "File", primo, errore));
        Controlla(primo, "File");
        QCOMPARE(primo.argomenti, QStringList{"File"});
        QCOMPARE(primo.quesiti.size(), 4);
        Lettura nessuna;
        QVERIFY(!LeggiFogli({Foglio{"x", {{"a", "b"}, {"c", "d"}}}}, o, "File", nessuna, errore));
        QCOMPARE(errore, QString("nessun foglio ha una riga di intestazione con la colonna \"Domanda\""));
    }

    // CSV files: the encoding and the separator are found; a text without a header is a list.
    void csv_data() {
        QTest::addColumn<QByteArray>("byte");
        QTest::addColumn<QStringList>("domande");
        QTest::addColumn<QList<int>>("esatte");
        // UTF-8 BOM, CRLF lines, and a quoted field with doubled quotes and a semicolon inside it.
        QTest::newRow("semicolon, UTF-8 with BOM")
            << QByteArray("\xEF\xBB\xBF"
                          "Domanda;A;B;Esatta\r\n\"Che \"\"cosa\"\"; è?\";x;y;B\r\nDue;p;q;A\r\n")
            << QStringList{QString::fromUtf8("Che &quot;cosa&quot;; è?").replace("&quot;", "\""), "Due"}
            << QList<int>{2, 1};
        // The bytes \xe8 and \xec are not valid UTF-8 here, so the file is read as Windows-1252
        // and they become è and ì.
        QTest::newRow("comma, Windows-1252")
            << QByteArray("Quesito,Risposta A,Risposta B,Corretta\nPerch\xe8?,s\xec,no,1\n")
            << QStringList{QString::fromUtf8("Perché?").replace(u'é', u'è')} << QList<int>{1};
        // A newline inside a quoted field becomes <br> in the text.
        QTest::newRow("tab, a line break inside quotes")
            << QByteArray("Domanda\tA\tB\tEsatta\n\"Riga\nseconda\"\tx\ty\tB\n")
            << QStringList{"Riga<br>seconda"} << QList<int>{2};
        // A text without a header row is read as a numbered list, with "*" marking the key.
        QTest::newRow("no header: a numbered list")
            << QByteArray("1. Uno\nA) a *\nB) b\n") << QStringList{"Uno"} << QList<int>{1};
    }
    void csv() {
        QFETCH(QByteArray, byte);
        QFETCH(QStringList, domande);
        QFETCH(QList<int>, esatte);
        cCartellaProva c;
        QVERIFY(ScriviFile(c.Percorso("t.txt"), byte));
        Lettura l;
        QString errore;
        QVERIFY2(cLettori().Leggi(c.Percorso("t.txt"), Opzioni(), l, errore), qPrintable(errore));
        QCOMPARE(l.formato, QString("csv"));
        QStringList d;
        for (const QuesitoLetto& q : l.quesiti)
            d << q.testo;
        QCOMPARE(d, domande);
        QCOMPARE(chiavi(l), esatte);
        // The topic comes from the file's base name, "t".
        QCOMPARE(l.argomenti, QStringList{"t"});
    }

    // The format is found from the content, whatever the file is called.
    void formatoDalContenuto_data() {
        QTest::addColumn<QByteArray>("byte");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<int>("quesiti");
        // Answers as "A)" or "B.", a question spanning two lines, and questions separated by a
        // blank line.
        QTest::newRow("aiken")
            << QByteArray("Quanto fa 1+1?\nA) 1\nB. 2\nANSWER: B\n\nSeconda\nriga\nA) x\nB) y\nANSWER: A\n")
            << "aiken" << 2;
        // The comment and the category lines are not questions, and the true/false question is not
        // counted, so 2 remain.
        QTest::newRow("gift")
            << QByteArray("// commento\n$CATEGORY: $course$/top/Storia\n\n::5::Chi? {=Io ~Tu ~Egli}\n\n"
                          "Vero? {T}\n\n[html]<b>Grassetto</b> {\n=%100%a #bene\n~%50%b\n}\n")
            << "gift" << 2;
        // The truefalse question is not counted, so 1 remains.
        QTest::newRow("moodle")
            << QByteArray("<?xml version=\"1.0\"?>\n<quiz><question type=\"multichoice\"><name><text>3"
                          "</text></name><questiontext format=\"html\"><text><![CDATA[<p>Uno "
                          "&egrave;</p>]]></text></questiontext><answer fraction=\"0\"><text>a</text>"
                          "</answer><answer fraction=\"100\"><text>b</text></answer></question>"
                          "<question type=\"truefalse\"/></quiz>")
            << "moodle" << 1;
        QTest::newRow("csv") << QByteArray("Domanda;A;B;Esatta\nUno;a;b;A\n") << "csv" << 1;
        // A plain list goes through the same reader and is also reported as "csv".
        QTest::newRow("list") << QByteArray("1. Uno\nA) a\nB) b\nRisposta esatta: A\n") << "csv" << 1;
    }
    void formatoDalContenuto() {
        QFETCH(QByteArray, byte);
        QFETCH(QString, formato);
        QFETCH(int, quesiti);
        cCartellaProva c;
        // The .dat extension names no format, so only the content can decide it.
        QVERIFY(ScriviFile(c.Percorso("banca.dat"), byte));
        Lettura l;
        QString errore;
        QVERIFY2(cLettori().Leggi(c.Percorso("banca.dat"), Opzioni(), l, errore), qPrintable(errore));
        QCOMPARE(l.formato, formato);
        QCOMPARE(l.quesiti.size(), quesiti);
        for (const QuesitoLetto& q : l.quesiti)
            QVERIFY2(q.problemi.isEmpty(), qPrintable(q.problemi.join(", ")));
    }

    void gift() {
        Lettura l;
        QString errore;
        // Covers the escapes \: \{ \} \~, an [html] text, "=%100%" as the key while "~%50%" is not
        // one, "####" as the explanation, and two "=" answers.
        QVERIFY(LeggiGift(
            "$CATEGORY: $course$/top/Storia\n\n::5::Chi\\: \\{io\\}? {=Io ~Tu\\~ ~Egli}\n\nVero? {T}\n\n"
            "[html]<b>Grassetto</b> <u>s</u> {\n=%100%a #bene\n~%50%b\n####<i>Perché</i>\n}\n\nDue? {=a =b "
            "~c}\n",
            "File", l, errore));
        Controlla(l, "File");
        QCOMPARE(l.quesiti.size(), 3);
        QCOMPARE(l.quesiti[0].testo, QString("Chi: {io}?"));
        QCOMPARE(l.quesiti[0].risposte, (QStringList{"Io", "Tu~", "Egli"}));
        QCOMPARE(l.quesiti[0].numeroUfficiale, 5);
        QCOMPARE(l.quesiti[0].argomento, QString("Storia"));
        QCOMPARE(l.quesiti[1].testo, QString("Grassetto <u>s</u>"));
        QCOMPARE(l.quesiti[1].spiegazione, QString::fromUtf8("Perché"));
        QCOMPARE(chiavi(l), (QList<int>{1, 1, 0}));
        QCOMPARE(l.quesiti[2].problemi, QStringList{"due risposte esatte"});
        // The true/false question "Vero? {T}" is skipped and only counted in this warning.
        QCOMPARE(l.avvisi, QStringList{"1 domande non a scelta multipla ignorate"});
    }

    // Moodle XML: categories as topics, the full fraction as the key, pictures as bytes.
    void moodle() {
        const QByteArray gif("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
        // The category becomes the topic without its "$course$/top/" prefix; the escaped HTML text
        // refers to a picture as @@PLUGINFILE@@/f%20a.gif, matched to the base64 file "f a.gif";
        // fractions 100 and 100.0 both count as full, -50 does not.
        const QByteArray xml =
            "<quiz><question type=\"category\"><category><text>$course$/top/Diritto/Enti"
            "</text></category></question><question type=\"multichoice\"><name><text>Q1</text>"
            "</name><questiontext format=\"html\"><text>&lt;p&gt;Vedi&lt;br/&gt;figura&lt;img "
            "src=\"@@PLUGINFILE@@/f%20a.gif\"&gt;&lt;/p&gt;</text><file name=\"f a.gif\" "
            "encoding=\"base64\">" +
            gif.toBase64() +
            "</file></questiontext><generalfeedback>"
            "<text>Spiega</text></generalfeedback><answer fraction=\"100\"><text>a</text>"
            "</answer><answer fraction=\"100.0\"><text>b</text></answer></question>"
            "<question type=\"multichoice\"><questiontext format=\"plain_text\"><text>a &lt; b"
            "</text></questiontext><answer fraction=\"-50\"><text>x</text></answer><answer "
            "fraction=\"100\"><text>y</text></answer></question></quiz>";
        Lettura l;
        QString errore;
        QVERIFY(LeggiMoodle(xml, "File", l, errore));
        Controlla(l, "File");
        QCOMPARE(l.quesiti.size(), 2);
        QCOMPARE(l.quesiti[0].argomento, QString("Diritto/Enti"));
        QCOMPARE(l.quesiti[0].testo, QString("Vedi<br>figura"));
        QCOMPARE(l.quesiti[0].immagine, gif);
        QCOMPARE(l.quesiti[0].spiegazione, QString("Spiega"));
        // The name "Q1" is not a number, so numeroUfficiale stays 0.
        QCOMPARE(l.quesiti[0].numeroUfficiale, 0);
        QCOMPARE(l.quesiti[0].problemi, QStringList{"due risposte esatte"});
        // A plain_text question has its < escaped into the bank's markup.
        QCOMPARE(l.quesiti[1].testo, QString("a &lt; b"));
        QCOMPARE(l.quesiti[1].esatta, 2);
        Lettura rotto;
        QVERIFY(!LeggiMoodle("<quiz><question type=\"multichoice\">", "File", rotto, errore));
        QCOMPARE(errore, QString("XML non valido alla riga 1, colonna 35"));
        QVERIFY(!LeggiMoodle("<html/>", "File", rotto, errore));
        QCOMPARE(errore, QString("il file non è un quiz Moodle XML (manca <quiz>)"));
    }

    // The bank written: only questions without problems, official numbers when unique, pictures
    // beside it, never a picture of another bank replaced.
    void scriviBanca() {
        cCartellaProva c;
        const QByteArray gif("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
        Lettura l;
        // Questions numbered below 20 go under "Primo", the others under "Secondo".
        auto quesito = [&](int numero, int esatta, const QByteArray& immagine = {}) {
            QuesitoLetto q;
            q.numero = QString::number(numero);
            q.numeroUfficiale = numero;
            q.testo = QString("Domanda %1").arg(numero);
            q.risposte = QStringList{"a", "b", "c"};
            q.esatta = esatta;
            q.immagine = immagine;
            q.argomento = numero < 20 ? "Primo" : "Secondo";
            l.quesiti << q;
        };
        quesito(10, 1, gif);
        quesito(20, 3, QByteArray("\x89PNG\r\n", 6));
        quesito(30, 0);
        // Question 40 carries a picture whose file name already exists in img.
        quesito(40, 2, "GIF89a altro");
        Controlla(l, "x");
        QVERIFY(QDir(c.Percorso("")).mkdir("img"));
        QVERIFY(ScriviFile(c.Percorso("img/dom40.gif"), "GIF89a della banca D"));
        // ImpostaEsatta sets key 2 on the keyless question and clears its problem; with three
        // answers, 4 is refused.
        QVERIFY(ImpostaEsatta(l.quesiti[2], 2));
        QVERIFY(l.quesiti[2].problemi.isEmpty());
        QVERIFY(!ImpostaEsatta(l.quesiti[2], 4));
        Scrittura s;
        QString errore;
        QVERIFY2(ScriviBanca(l, c.Percorso("b.bin"), s, errore), qPrintable(errore));
        QCOMPARE(s.quesiti, 4);
        QCOMPARE(s.argomenti, 2);
        QCOMPARE(s.avvisi,
                 (QStringList{"domanda 20: immagine PNG salvata come img/dom20.png: il programma mostra "
                              "solo le immagini GIF",
                              "domanda 40: immagine non salvata, img/dom40.gif esiste già"}));
        QCOMPARE(LeggiFile(c.Percorso("img/dom10.gif")), gif);
        // The existing dom40.gif keeps its own bytes.
        QCOMPARE(LeggiFile(c.Percorso("img/dom40.gif")), QByteArray("GIF89a della banca D"));
        QCOMPARE(tqbanca({"verifica", c.Percorso("b.bin")}).codice, 0);
        const QStringList m = mostrato(c.Percorso("b.bin"));
        QCOMPARE(m.first(), QString("10 | Primo | Domanda 10 | a | b | c | 1 | "));
        QCOMPARE(m.last(), QString("40 | Secondo | Domanda 40 | a | b | c | 2 | "));
        cDocumento d;
        d.LoadFromText(c.Percorso("b.bin"));
        QVERIFY(!d.Quesiti()->Item(1)->TestoVuoto(cQuesito::CampoImmagine));
        QVERIFY(d.Quesiti()->Item(2)->TestoVuoto(cQuesito::CampoImmagine));
        // Three answers per question, as in the data written.
        QCOMPARE(d.NumRisposte(), 3);

        // Numbers that repeat give way to 1, 2, 3...
        l.quesiti[1].numeroUfficiale = 10;
        l.quesiti[1].immagine.clear();
        l.quesiti[0].immagine.clear();
        l.quesiti[3].immagine.clear();
        QVERIFY(ScriviBanca(l, c.Percorso("n.bin"), s, errore));
        QStringList gazzette;
        for (const QString& r : mostrato(c.Percorso("n.bin")))
            gazzette << r.section(" | ", 0, 0);
        QCOMPARE(gazzette, (QStringList{"1", "2", "3", "4"}));

        // Nothing good: no file.
        for (QuesitoLetto& q : l.quesiti)
            q.problemi << "domanda vuota";
        QVERIFY(!ScriviBanca(l, c.Percorso("vuota.bin"), s, errore));
        QCOMPARE(errore, QString("nessun quesito senza problemi da scrivere"));
        // A failed write creates no file at all.
        QVERIFY(!QFileInfo::exists(c.Percorso("vuota.bin")));
    }

    // An export read back gives the same questions, answers, keys and topics (Aiken holds no topic:
    // the one given takes their place).
    void ritorno_data() {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<bool>("argomenti");
        QTest::addColumn<bool>("spiegazioni");
        // Aiken holds neither topics nor explanations, so both are left out of the comparison.
        QTest::newRow("aiken") << "aiken" << false << false;
        QTest::newRow("gift") << "gift" << true << true;
        QTest::newRow("moodle") << "moodle" << true << true;
        QTest::newRow("csv") << "csv" << true << true;
    }
    void ritorno() {
        QFETCH(QString, formato);
        QFETCH(bool, argomenti);
        QFETCH(bool, spiegazioni);
        cCartellaProva c;
        // compila writes b.bin.txt and compiles it into b.bin.
        QVERIFY(compila(c, "b.bin", SorgenteRitorno));
        const QString esportato = c.Percorso("esportato." + formato);
        // The export's output goes to the file esportato, which the import then reads.
        Esito e = tqbanca({"esporta", "--formato", formato, c.Percorso("b.bin")}, esportato);
        QCOMPARE(e.codice, 0);
        QCOMPARE(e.errori, QString());
        // --argomento gives the topic used when the format holds none.
        e = tqbanca({"importa", "--argomento", "Unico", esportato, c.Percorso("r.bin")});
        QCOMPARE(e.errori,
                 QString("importati 3 quesiti in %1 argomenti, 0 problemi\n").arg(argomenti ? 2 : 1));
        QCOMPARE(e.codice, 0);
        QCOMPARE(tqbanca({"verifica", c.Percorso("r.bin")}).codice, 0);
        QStringList atteso = mostrato(c.Percorso("b.bin"), argomenti, spiegazioni);
        QStringList letto = mostrato(c.Percorso("r.bin"), argomenti, spiegazioni);
        // Aiken keeps no gazette numbers either, so the first field is dropped from both sides.
        if (formato == QLatin1String("aiken")) { // no numbers either: 1, 2, 3
            for (int i = 0; i < atteso.size(); ++i) {
                atteso[i] = atteso[i].section(" | ", 1);
                letto[i] = letto[i].section(" | ", 1);
            }
            for (const QString& r : mostrato(c.Percorso("r.bin")))
                QCOMPARE(r.section(" | ", 1, 1), QString("Unico"));
        }
        QCOMPARE(letto, atteso);
        // And the bank's markup itself comes back from Moodle XML.
        if (formato == QLatin1String("moodle")) {
            Lettura a, b;
            QString errore;
            QVERIFY(LeggiBanca(c.Percorso("b.bin"), a, errore));
            QVERIFY(LeggiBanca(c.Percorso("r.bin"), b, errore));
            // The first 16 characters of the reimported text's first line: underline markup and è
            // come back from Moodle XML.
            QCOMPARE(b.quesiti[0].testo.section("<br>", 0, 0).left(16), QString("Il <u>non</u> è "));
        }
    }

    void esportaRifiuta() {
        cCartellaProva c;
        // An unknown format gives the usage line and exit code 1.
        Esito e = tqbanca({"esporta", "--formato", "word", c.Percorso("b.bin")});
        QCOMPARE(e.codice, 1);
        QCOMPARE(e.errori, QString("uso: tqbanca esporta [--formato aiken|gift|moodle|csv] BANCA\n"));
        e = tqbanca({"esporta", "--formato", "gift", c.Percorso("manca.bin")});
        QCOMPARE(e.codice, 1);
        QVERIFY2(e.errori.startsWith("tqbanca: impossibile leggere " + c.Percorso("manca.bin") + ": "),
                 qPrintable(e.errori));
    }

    // tqbanca importa: a line per problem, the count last, exit 0 with at least one question.
    void importaRiga_data() {
        QTest::addColumn<QByteArray>("sorgente");
        QTest::addColumn<QStringList>("opzioni");
        QTest::addColumn<int>("codice");
        QTest::addColumn<QString>("errori");
        QTest::newRow("problems listed, the rest written")
            << QByteArray("Bando\n1. Uno\nA) a *\nB) b\n2. Due\nA) a\n3. Tre\nA) a\nB) b\n")
            << QStringList{"--chiave", "segno"} << 0
            << "domanda 2: nessuna risposta esatta (riga 5)\ndomanda 2: meno di due risposte (riga 5)\n"
               "domanda 3: nessuna risposta esatta (riga 7)\nimportati 1 quesiti in 1 argomenti, 3 "
               "problemi\n";
        QTest::newRow("prima, a topic given")
            << QByteArray("1. Uno\nA) a\nB) b\n") << QStringList{"--chiave", "prima", "--argomento", "Mio"}
            << 0 << "importati 1 quesiti in 1 argomenti, 0 problemi\n";
        // With no key found under Auto, the message suggests "prima"; exit is 1 and no bank is
        // written.
        QTest::newRow("nothing importable")
            << QByteArray("1. Uno\nA) a\nB) b\n") << QStringList{} << 1
            << "tqbanca: nessuna risposta esatta riconosciuta: se è sempre la prima, "
               "scegliere la chiave \"prima\"\ndomanda 1: nessuna risposta esatta (riga "
               "1)\nimportati 0 quesiti in 0 argomenti, 1 problemi\n";
        QTest::newRow("a format that does not fit")
            << QByteArray("1. Uno\nA) a\nB) b\n") << QStringList{"--formato", "moodle"} << 1
            << "tqbanca: il file non è un quiz Moodle XML (manca <quiz>)\n";
        QTest::newRow("unknown format") << QByteArray("x") << QStringList{"--formato", "rtf"} << 1
                                        << "tqbanca: --formato vuole uno tra "
                                           "auto|pdf|docx|odt|xlsx|ods|csv|aiken|gift|moodle, non \"rtf\"\n";
        QTest::newRow("unknown key")
            << QByteArray("x") << QStringList{"--chiave", "colonna"} << 1
            << "tqbanca: --chiave vuole uno tra auto|grassetto|segno|riga|prima|tabella, "
               "non \"colonna\"\n";
        // "@" stands for the test folder and is replaced before the comparison.
        QTest::newRow("empty file") << QByteArray() << QStringList{} << 1
                                    << "tqbanca: il file @/l.txt è vuoto\n";
    }
    void importaRiga() {
        QFETCH(QByteArray, sorgente);
        QFETCH(QStringList, opzioni);
        QFETCH(int, codice);
        QFETCH(QString, errori);
        cCartellaProva c;
        QVERIFY(ScriviFile(c.Percorso("l.txt"), sorgente));
        const Esito e =
            tqbanca(QStringList{"importa"} + opzioni + QStringList{c.Percorso("l.txt"), c.Percorso("b.bin")});
        QCOMPARE(e.errori, errori.replace("@", QFileInfo(c.Percorso("l.txt")).absolutePath()));
        QCOMPARE(e.codice, codice);
        // All messages arrive in errori and none in uscita.
        QCOMPARE(e.uscita, QString());
        // The bank exists exactly when the run exits with 0.
        QCOMPARE(QFileInfo::exists(c.Percorso("b.bin")), codice == 0);
        if (codice == 0) QCOMPARE(tqbanca({"verifica", c.Percorso("b.bin")}).codice, 0);
    }

    // A key in a second file; a bank that cannot be written leaves the earlier one whole.
    void importaChiaveFileEBancaIntatta() {
        cCartellaProva c;
        QVERIFY(ScriviFile(c.Percorso("l.txt"), "1. Uno\nA) a\nB) b\n2. Due\nA) a\nB) b\nC) c\n"));
        QVERIFY(ScriviFile(c.Percorso("k.txt"), "Chiave\n1-B\n2-C\n"));
        Esito e = tqbanca(
            {"importa", "--chiave-file", c.Percorso("k.txt"), c.Percorso("l.txt"), c.Percorso("b.bin")});
        QCOMPARE(e.errori, QString("importati 2 quesiti in 1 argomenti, 0 problemi\n"));
        QStringList chiavi;
        for (const QString& r : mostrato(c.Percorso("b.bin")))
            chiavi << r.section(" | ", -2, -2);
        QCOMPARE(chiavi, (QStringList{"2", "3"}));
        QVERIFY(ScriviFile(c.Percorso("vuota.txt"), "niente\n"));
        e = tqbanca(
            {"importa", "--chiave-file", c.Percorso("vuota.txt"), c.Percorso("l.txt"), c.Percorso("b.bin")});
        QCOMPARE(e.codice, 1);
        QCOMPARE(e.errori,
                 "tqbanca: " + c.Percorso("vuota.txt") + " non contiene una chiave (righe come \"1 B\")\n");
        // The bytes of the existing bank, to compare after the failed write.
        const QByteArray prima = LeggiFile(c.Percorso("b.bin"));
        // With limiteFile at 40 writing the bank fails; b.bin must still hold exactly its earlier
        // bytes.
        e = tqbanca({"importa", "--chiave", "prima", c.Percorso("l.txt"), c.Percorso("b.bin")}, QString(),
                    40);
        QCOMPARE(e.codice, 1);
        QVERIFY2(e.errori.startsWith("tqbanca: impossibile scrivere " + c.Percorso("b.bin") + ": "),
                 qPrintable(e.errori));
        // Even after the write error the count line is printed, with zeros.
        QVERIFY(e.errori.endsWith("importati 0 quesiti in 0 argomenti, 0 problemi\n"));
        QCOMPARE(LeggiFile(c.Percorso("b.bin")), prima);
        // A URL goes through the download first; a refused connection is an error.
        e = tqbanca({"importa", "http://127.0.0.1:9/banca.txt", c.Percorso("u.bin")});
        QCOMPARE(e.codice, 1);
        QVERIFY2(e.errori.startsWith("tqbanca: impossibile scaricare http://127.0.0.1:9/banca.txt: "),
                 qPrintable(e.errori));
        QVERIFY(!QFileInfo::exists(c.Percorso("u.bin")));
    }
};

// A test main with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
