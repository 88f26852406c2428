// The bank tool's command-line contract.
#include "aiuti.h"

#include "bank/aggiornamento.h"
#include "bank/cdocumento.h"
#include "history/cstoria.h"
#include "state/crecordbase.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <unistd.h>

using namespace Aiuti;

namespace {
using Esito = cEseguito;

// limiteFile > 0: every write past that many bytes of a file comes back short, as on a full disk.
Esito tqbanca(const QStringList& argomenti, qint64 limiteFile = 0, const QString& uscita = QString(),
              const QStringList& ambiente = {}) {
    // Runs the built tool and returns what Esegui collects: the tests read codice, uscita
    // (standard output) and errori (standard error). Esegui takes the output path before the byte
    // limit, the reverse of this wrapper's parameter order. Each ambiente entry is a NAME=value
    // string such as TQ_AGGIORNA_GUASTO=3.
    return Esegui(Programma("tqbanca"), argomenti, uscita, limiteFile, ambiente);
}

// A bank of three questions with views 10, 20, 30, and a new one with the first two swapped.
struct cAggiornamento {
    // Each fixture owns a fresh folder, so every kill step in the recovery test starts from the
    // same three files.
    cCartellaProva c;
    // The update's matching is checked against these texts: the correct answers are a1 (R1), b2
    // (R2) and c3 (R1).
    const QStringList uno{"QI:1,1,1,1", "QD:Uno?", "R1:a1", "R2:x1"},
        due{"QI:2,1,1,2", "QD:Due?", "R1:x2", "R2:b2"}, tre{"QI:3,1,1,1", "QD:Tre ?", "R1:c3", "R2:x3"};
    // Only questions 1 and 2 change places, so a correct update must move those two records and
    // leave the third where it is.
    const QByteArray vecchia = Banca(QStringList{"AM:A"} + uno + due + tre),
                     nuova = Banca(QStringList{"AM:A"} + due + uno + tre);
    // Records are 20 bytes each, so 60 bytes hold one record for each of the three questions.
    QByteArray vecchiRecord = QByteArray(60, '\0'), nuoviRecord = QByteArray(60, '\0');
    cAggiornamento() {
        // Byte 0 of each record becomes 10, 20 and 30 for questions 1, 2 and 3. statistiche prints
        // that byte in its second column, so these values show which record went where.
        for (int k = 0; k < 3; ++k)
            vecchiRecord[k * 20] = char(10 * (k + 1));
        // These are the records expected after the swap: question 2's (20) first, question 1's
        // (10) second and question 3's (30) still third.
        nuoviRecord[0] = 20;
        nuoviRecord[20] = 10;
        nuoviRecord[40] = 30;
        // The names are the ones the commands derive from --banca tq_d.bin, whose statistics file
        // is the bank name plus .rec. nuova.bin is the candidate given as the last argument.
        ScriviFile(c.Percorso("tq_d.bin"), vecchia);
        ScriviFile(c.Percorso("tq_d.bin.rec"), vecchiRecord);
        ScriviFile(c.Percorso("nuova.bin"), nuova);
    }
    // Extra options go before the candidate path, which stays the last argument.
    QStringList Comando(const QStringList& altro = {}) const {
        return QStringList{"aggiorna", "--cartella", c.Percorso("."), "--banca", "tq_d.bin"} + altro +
               QStringList{c.Percorso("nuova.bin")};
    }
    // True only when both files are byte-for-byte the old pair. Checking one file alone would miss
    // a bank changed without its records, or records changed without their bank.
    bool Invariata() const {
        return LeggiFile(c.Percorso("tq_d.bin")) == vecchia &&
               LeggiFile(c.Percorso("tq_d.bin.rec")) == vecchiRecord;
    }
    // This is the counterpart for the new pair. A folder that satisfies neither holds a mix, and
    // the recovery test fails on it.
    bool Aggiornata() const {
        return LeggiFile(c.Percorso("tq_d.bin")) == nuova &&
               LeggiFile(c.Percorso("tq_d.bin.rec")) == nuoviRecord;
    }
    // Lists files and folders without . and .. in QDir's default name order, which is why the
    // expected lists are alphabetical. Any entry an update leaves behind shows up here.
    QStringList File() const {
        return QDir(c.Percorso(".")).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

// This source exercises compila: a # comment, blank and whitespace-only lines, an HTML entity,
// non-ASCII text, trailing spaces after a description, leading spaces in an answer, and a void
// question with difficulty 9.
const char Sorgente[] = "# Una banca di prova\n"
                        "AM:Logica\n"
                        "AM:Diritto è bello\n"
                        "\n"
                        "QI:1,1,2,3\n"
                        "QD:Quanto fa 2 &times; 3?   \n"
                        "HI:Perché sì… “così”\n"
                        "R1:5\n"
                        "R2:  6 spazi iniziali\n"
                        "R3:6\n"
                        "R4:€ 7\n"
                        "   \n"
                        "QI:2,2,9,1\n"
                        "QD:Annullato\n"
                        "NO:Due risposte esatte\n"
                        "R1:a\n";
} // namespace

// Each slot runs the tool as a separate process and checks its exit code, both output streams and
// the files left in a throw-away folder.
class TestTqbanca : public QObject {
    Q_OBJECT

private slots:
    void compilaWritesTheInstalledForm() {
        cCartellaProva c;
        QVERIFY(ScriviFile(c.Percorso("s.txt"), Sorgente));
        // compila takes the source path first and then the bank path.
        const Esito e = tqbanca({"compila", c.Percorso("s.txt"), c.Percorso("b.bin")});
        QCOMPARE(e.codice, 0);
        QCOMPARE(e.errori, QString());
        const QByteArray banca = LeggiFile(c.Percorso("b.bin"));
        // The bank has CRLF endings and stores è as the single byte 0xE8. The comment and blank
        // lines are gone: the two AM lines and the first QI follow one another directly.
        QVERIFY(banca.startsWith("AM:Logica\r\nAM:Diritto \xe8 bello\r\nQI:1,1,2,3\r\nQD:"));
        QVERIFY(banca.endsWith("\r\n"));
        QVERIFY(!banca.contains("\n\n"));
        cDocumento doc;
        doc.LoadFromText(c.Percorso("b.bin"));
        // Item counts from 1. Item(2) is the void question, and the whitespace-only line between
        // the two questions does not create a third.
        QCOMPARE(doc.Quesiti()->Count(), 2);
        const auto q = doc.Quesiti()->Item(1);
        // The visual form decodes &times; into × and drops the three trailing spaces.
        QCOMPARE(q->VisualDescrizione(), QString::fromUtf8("Quanto fa 2 × 3?"));
        // The visual hint turns the ellipsis and the curly quotes into ASCII, while esporta in the
        // next test gives back the original characters.
        QCOMPARE(q->VisualHint(), QString::fromUtf8("Perché sì... \"così\""));
        // VisualRisposta also counts from 1, so 4 is R4.
        QCOMPARE(q->VisualRisposta(4), QString::fromUtf8("€ 7"));
        QCOMPARE(doc.Quesiti()->Item(2)->Difficolta, 9);
    }

    // The bank is compiled, exported and compiled again, and both banks must have the same bytes,
    // so esporta loses nothing that compila stores.
    void roundTripIsByteIdentical() {
        cCartellaProva c;
        QVERIFY(ScriviFile(c.Percorso("s.txt"), Sorgente));
        QCOMPARE(tqbanca({"compila", c.Percorso("s.txt"), c.Percorso("b1.bin")}).codice, 0);
        // Given only a bank, esporta writes the source to standard output. The checks below
        // require a bare LF right after each line.
        const Esito esportato = tqbanca({"esporta", c.Percorso("b1.bin")});
        QCOMPARE(esportato.codice, 0);
        QVERIFY(esportato.uscita.contains(QString::fromUtf8("\nHI:Perché sì… “così”\n")));
        QVERIFY(esportato.uscita.contains("\nQD:Quanto fa 2 &times; 3?\n")); // padding removed
        // Leading spaces in an answer survive, unlike the trailing padding of a description.
        QVERIFY(esportato.uscita.contains("\nR2:  6 spazi iniziali\n"));
        QVERIFY(!esportato.uscita.contains('#'));
        QVERIFY(ScriviFile(c.Percorso("s2.txt"), esportato.uscita.toUtf8()));
        QCOMPARE(tqbanca({"compila", c.Percorso("s2.txt"), c.Percorso("b2.bin")}).codice, 0);
        // b1 comes from the hand-written source and b2 from the exported text.
        QCOMPARE(LeggiFile(c.Percorso("b2.bin")), LeggiFile(c.Percorso("b1.bin")));
    }

    // Every faulty line is reported, not only the first, and nothing is written if any line fails.
    void compilaNamesEveryBadLine() {
        cCartellaProva c;
        QVERIFY(ScriviFile(c.Percorso("s.txt"),
                           "AM:A\nXX:ignoto\nQI:1,1,2\nQD:freccia → qui\nQI:2,1,a,1\nqd:minuscolo\nQD:ok\n"));
        // A bank already at the output path must survive the failed compile untouched.
        QVERIFY(ScriviFile(c.Percorso("b.bin"), "vecchia"));
        const Esito e = tqbanca({"compila", c.Percorso("s.txt"), c.Percorso("b.bin")});
        QCOMPARE(e.codice, 1);
        const QStringList righe = e.errori.split('\n', Qt::SkipEmptyParts);
        // Five error lines plus the closing summary, which counts the same 5 errors.
        QCOMPARE(righe.size(), 6);
        QVERIFY(righe[0].contains(": riga 2: tag sconosciuto \"XX:\""));
        QVERIFY(righe[1].contains(": riga 3: QI:"));
        QVERIFY(righe[2].contains(QString::fromUtf8(": riga 4: il carattere \"→\" (U+2192)")));
        QVERIFY(righe[3].contains(": riga 5: QI:"));
        // Tags are case-sensitive: qd: is unknown, though QD: is valid.
        QVERIFY(righe[4].contains(": riga 6: tag sconosciuto \"qd:\""));
        QVERIFY(righe[5].contains("5 errori, banca non scritta"));
        QCOMPARE(LeggiFile(c.Percorso("b.bin")), QByteArray("vecchia"));
    }

    // Values a bank cannot hold are refused where they are written, with their line.
    void compilaRefusesValuesOutOfRange_data() {
        QTest::addColumn<QString>("sorgente");
        QTest::addColumn<QString>("errore");
        QTest::newRow("correct answer past the answers")
            << "QI:1,1,1,12"
            << ": riga 2: QI: risposta corretta 12 fuori da 1..4";
        QTest::newRow("correct answer 0") << "QI:1,1,1,0"
                                          << ": riga 2: QI: risposta corretta 0 fuori da 1..4";
        QTest::newRow("five answers declared") << "NR:5\nQI:1,1,1,6"
                                               << ": riga 3: QI: risposta corretta 6 fuori da 1..5";
        // Only difficulties 1, 2, 3 and 9 are accepted, and NR itself must be 1 to 5.
        QTest::newRow("difficulty 4")
            << "QI:1,1,4,1" << QString::fromUtf8(": riga 2: QI: difficoltà 4 non è 1, 2, 3 o 9");
        QTest::newRow("seven answers") << "NR:7"
                                       << ": riga 2: NR: il numero di risposte va da 1 a 5";
    }
    void compilaRefusesValuesOutOfRange() {
        QFETCH(QString, sorgente);
        QFETCH(QString, errore);
        cCartellaProva c;
        // QD and R1 complete the question, and only the start of the error output is checked, so
        // the tested value must be the first fault reported.
        QVERIFY(ScriviFile(c.Percorso("s.txt"), ("AM:A\n" + sorgente + "\nQD:Testo\nR1:uno\n").toUtf8()));
        const Esito e = tqbanca({"compila", c.Percorso("s.txt"), c.Percorso("b.bin")});
        QCOMPARE(e.codice, 1);
        QVERIFY2(e.errori.startsWith(c.Percorso("s.txt") + errore + "\n"), qPrintable(e.errori));
        // A refused compile leaves no output file at all, not even an empty one.
        QVERIFY(!QFile::exists(c.Percorso("b.bin")));
    }

    // compila SRC SRC, or through a link to it, would put the encoded bank in place of the source.
    void compilaRefusesItsOwnSource() {
        cCartellaProva c;
        const QByteArray sorgente = "AM:A\nQI:1,1,1,1\nQD:Testo\nR1:uno\n";
        QVERIFY(ScriviFile(c.Percorso("s.txt"), sorgente));
        // QFile::link makes a symbolic link here, so comparing path strings is not enough to catch
        // this case.
        QVERIFY(QFile::link(c.Percorso("s.txt"), c.Percorso("collegamento.txt")));
        // Three spellings of the same file are tried: the plain path, the path through ./, and the
        // link.
        for (const QString& uscita :
             {c.Percorso("s.txt"), c.Percorso("./s.txt"), c.Percorso("collegamento.txt")}) {
            const Esito e = tqbanca({"compila", c.Percorso("s.txt"), uscita});
            QCOMPARE(e.codice, 1);
            // The message names the source path, whichever spelling of the output matched it.
            QCOMPARE(e.errori,
                     "tqbanca: il sorgente e la banca sono lo stesso file: " + c.Percorso("s.txt") + "\n");
            QCOMPARE(LeggiFile(c.Percorso("s.txt")), sorgente);
        }
    }

    // Each row must end with exit code 1, a message on standard error beginning with the tool's
    // name, and nothing on standard output.
    void missingFileIsOneClearLine_data() {
        QTest::addColumn<QStringList>("argomenti");
        QTest::newRow("compila") << QStringList{"compila", "/nonexistent/s.txt", "/tmp/x.bin"};
        QTest::newRow("esporta") << QStringList{"esporta", "/nonexistent/b.bin"};
        QTest::newRow("verifica") << QStringList{"verifica", "/nonexistent/b.bin"};
        QTest::newRow("genera into a missing folder") << QStringList{"genera", "/nonexistent/b.bin"};
        // An option value that is not a number is treated like a missing file.
        QTest::newRow("bad option value") << QStringList{"genera", "--quesiti", "molti", "/tmp/x.bin"};
        QTest::newRow("unknown command") << QStringList{"balla"};
    }
    void missingFileIsOneClearLine() {
        QFETCH(QStringList, argomenti);
        const Esito e = tqbanca(argomenti);
        QCOMPARE(e.codice, 1);
        QVERIFY(e.errori.startsWith("tqbanca: "));
        QVERIFY(e.uscita.isEmpty());
    }

    // verifica writes its problems to standard output, one line each, then a summary line, and
    // exits with 1 when it found any.
    void verificaReportsEveryProblem() {
        cCartellaProva c;
        // The faults: topic "a", which differs from A only in case; correct answer 5 under NR:4; a
        // topic after the questions; a question reusing gazette number 1 with topic 3 and
        // difficulty 4; a two-field QI; and a QI whose topic is x.
        QByteArray banca = Banca(
            {"AM:A", "AM:a", "NR:4", "QI:1,1,2,5", "QD:x", "AM:B", "QI:1,3,4,1", "QI:2,1", "QI:3,x,1,1"});
        banca += "R1:NONVALIDO\r\nzz\r\n";
        QVERIFY(ScriviFile(c.Percorso("b.bin"), banca));
        const Esito e = tqbanca({"verifica", c.Percorso("b.bin")});
        QCOMPARE(e.codice, 1);
        const QStringList righe = e.uscita.split('\n', Qt::SkipEmptyParts);
        const QStringList attese = {
            "riga 2: argomento \"a\" già presente",
            "riga 4: QI: risposta corretta 5 fuori da 1..4",
            "riga 6: argomento fuori dal blocco iniziale degli argomenti",
            "riga 7: QI: argomento 3 fuori da 1..2",
            QString::fromUtf8("riga 7: QI: difficoltà 4 non è 1, 2, 3 o 9"),
            "riga 7: QI: numero di gazzetta 1 già usato alla riga 4",
            QString::fromUtf8(
                "riga 8: QI: vuole quattro campi (gazzetta,argomento,difficoltà,risposta corretta)"),
            QString::fromUtf8("riga 9: QI: argomento non è un numero intero"),
            "riga 10: R1: testo codificato non fatto di gruppi interi dell'alfabeto",
            "riga 11: tag sconosciuto \"zz\"",
        };
        QCOMPARE(righe.mid(0, attese.size()), attese);
        QCOMPARE(righe.size(), attese.size() + 1);
        // The summary's 10 matches the listed problems, and 4 quesiti counts every QI line, faulty
        // ones included.
        QVERIFY(righe.last().endsWith(": 4 quesiti, 2 argomenti, 4 risposte per quesito, 10 problemi"));
    }

    void generaWritesCleanBanks_data() {
        QTest::addColumn<QStringList>("opzioni");
        QTest::addColumn<int>("quesiti");
        QTest::addColumn<int>("risposte");
        // With no options, genera makes 1000 questions with 4 answers each. Zero questions still
        // gives a bank that verifica accepts.
        QTest::newRow("defaults") << QStringList{} << 1000 << 4;
        QTest::newRow("five answers")
            << QStringList{"--quesiti", "500", "--argomenti", "3", "--risposte", "5"} << 500 << 5;
        QTest::newRow("empty") << QStringList{"--quesiti", "0"} << 0 << 4;
    }
    // Every generated bank must pass verifica and load with the requested sizes. The variety
    // checks run only for the rows with at least 500 questions.
    void generaWritesCleanBanks() {
        QFETCH(QStringList, opzioni);
        QFETCH(int, quesiti);
        QFETCH(int, risposte);
        cCartellaProva c;
        QCOMPARE(tqbanca(QStringList{"genera"} + opzioni + QStringList{c.Percorso("g.bin")}).codice, 0);
        const Esito e = tqbanca({"verifica", c.Percorso("g.bin")});
        QCOMPARE(e.codice, 0);
        cDocumento doc;
        doc.LoadFromText(c.Percorso("g.bin"));
        QCOMPARE(doc.Quesiti()->Count(), quesiti);
        QCOMPARE(doc.NumRisposte(), risposte);
        if (quesiti < 500) return;
        int annullati = 0, brani = 0, immagini = 0;
        // Each question must have text at its last answer position, the declared answer count.
        for (const auto& q : *doc.Quesiti()) {
            annullati += q->Difficolta == 9;
            brani += !q->Brano().isEmpty();
            immagini += !q->Immagine().isEmpty();
            QVERIFY(!q->VisualRisposta(risposte).isEmpty());
        }
        // Void questions must be present but rare: fewer than quesiti / 30, that is at most 32 in
        // 1000 and at most 15 in 500.
        QVERIFY(annullati > 0 && annullati < quesiti / 30);
        QVERIFY(brani > 0);
        QVERIFY(immagini > 0);
        // The same seed gives the same bank.
        QCOMPARE(tqbanca(QStringList{"genera"} + opzioni + QStringList{c.Percorso("h.bin")}).codice, 0);
        // The two files must be byte-equal although no seed was given on the command line.
        QCOMPARE(LeggiFile(c.Percorso("h.bin")), LeggiFile(c.Percorso("g.bin")));
    }

    // estrai prints one tab-separated line per drawn question: its position in the bank, its
    // gazette number, the letter of its correct answer, its difficulty and that answer's text.
    void estraiDrawsLikeTheStartScreen() {
        cCartellaProva c;
        // Topic 1 holds question 11 and topic 2 holds questions 12, 13 and 14. Question 12 has
        // difficulty 9.
        QVERIFY(ScriviFile(c.Percorso("tq_l.bin"),
                           Banca({"AM:Uno", "AM:Due", "NR:5", "QI:11,1,2,5", "QD:a", "R5:prima<br>riga",
                                  "QI:12,2,9,1", "QI:13,2,3,2", "R2:  due  ", "QI:14,2,1,3", "R3:tre"})));
        const QStringList comune{"estrai", "--cartella", c.Percorso("."), "--banca", "tq_l.bin"};
        Esito e = tqbanca(comune + QStringList{"--ordine", "3", "--risposte-in-ordine"});
        QCOMPARE(e.codice, 0);
        // Traced: question 11 is at position 1, its correct answer 5 gives E, its difficulty is 2,
        // and the <br> in R5 becomes a space. Question 12 is void and absent. Question 13 gives B
        // and difficulty 3, with its answer trimmed. Question 14 gives C and difficulty 1.
        QCOMPARE(e.uscita, QString("1\t11\tE\t2\tprima riga\n3\t13\tB\t3\tdue\n4\t14\tC\t1\ttre\n"));
        // The draw creates the statistics file with one zeroed 20-byte record per question, void
        // one included: 4 × 20 = 80.
        QCOMPARE(LeggiFile(c.Percorso("tq_l.bin.rec")), QByteArray(80, '\0'));
        QVERIFY(!QFile::exists(c.Percorso("tq_l.log")));

        // In bank order topic 2 holds questions 12, 13 and 14, and --numero 1 lets only one line
        // out.
        e = tqbanca(comune + QStringList{"--ordine", "3", "--argomento", "2", "--iniziale", "2", "--numero",
                                         "1", "--risposte-in-ordine"});
        QCOMPARE(e.uscita, QString("3\t13\tB\t3\tdue\n")); // 2 counted from the topic's start: 13

        const QStringList casuale = comune + QStringList{"--seme", "42"};
        // Two runs with the same --seme must print the same draw, which still has one line for
        // each of the three non-void questions.
        const Esito a = tqbanca(casuale), b = tqbanca(casuale);
        QCOMPARE(a.codice, 0);
        QCOMPARE(a.uscita, b.uscita);
        QCOMPARE(a.uscita.count('\n'), 3);

        // A filter that selects nothing is not an error: exit 0, empty standard output, and the
        // message on standard error.
        e = tqbanca(comune + QStringList{"--ordine", "4"});
        QCOMPARE(e.codice, 0);
        QCOMPARE(e.uscita, QString());
        QCOMPARE(e.errori, QString("Nessun quesito trovato per i filtri impostati!\n"));
    }

    // Each row is an estrai or statistiche failure plus the start of its expected error. The test
    // replaces @ with the program folder path before comparing.
    void estraiAndStatisticheErrors_data() {
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<QString>("errore");
        // The bare command gets no folder added, so its usage line is what is checked.
        QTest::newRow("no bank") << QStringList{"estrai"} << "uso: tqbanca estrai";
        QTest::newRow("missing folder")
            << QStringList{"estrai", "--cartella", "/nonexistent", "--banca", "b.bin"}
            << "tqbanca: la cartella /nonexistent non esiste";
        QTest::newRow("topic out of range")
            << QStringList{"estrai", "--banca", "tq_l.bin", "--argomento", "9"}
            << "tqbanca: estrazione interrotta: ";
        // rotta.bin is a valid bank, but its records path is a folder, so the draw cannot open its
        // statistics. This message has a prefix other than tqbanca's.
        QTest::newRow("unopenable statistics")
            << QStringList{"estrai", "--banca", "rotta.bin", "--ordine", "1"}
            << "tormiquestquiz: ERRORE IN ESTRAZIONE DEI QUESITI (";
        // Neither manca.bin nor its records exist.
        QTest::newRow("no statistics")
            << QStringList{"statistiche", "--banca", "manca.bin"} << "tqbanca: impossibile leggere ";
        // A bank that does not exist is an error, and creates nothing (no statistics file).
        QTest::newRow("missing bank")
            << QStringList{"estrai", "--banca", "manca.bin"}
            << "tqbanca: impossibile leggere @/manca.bin: File o cartella inesistente\n";
        // A bank name is a plain file name: nothing is read or written outside the folder.
        QTest::newRow("bank name with a path")
            << QStringList{"estrai", "--banca", "../fuori.bin"}
            << "tqbanca: --banca vuole il nome di un file della cartella, senza percorso: \"../fuori.bin\"\n";
        // An absolute path is refused the same way as a relative path that climbs out of the
        // folder.
        QTest::newRow("statistics of a path")
            << QStringList{"statistiche", "--banca", "/etc/passwd"}
            << "tqbanca: --banca vuole il nome di un file della cartella, senza percorso: \"/etc/passwd\"\n";
    }
    // The program folder, dentro, holds a good bank and a bank whose records path is a folder.
    // fuori.bin lies one level up, where a path escape would reach it.
    void estraiAndStatisticheErrors() {
        QFETCH(QStringList, argomenti);
        QFETCH(QString, errore);
        cCartellaProva c; // the program folder is "dentro"; "fuori.bin" lies beside it
        QVERIFY(QDir(c.Percorso(".")).mkdir("dentro"));
        const QString dentro = c.Percorso("dentro");
        QVERIFY(ScriviFile(dentro + "/tq_l.bin", Banca({"AM:Uno", "QI:1,1,1,1"})));
        QVERIFY(ScriviFile(dentro + "/rotta.bin", Banca({"AM:Uno", "QI:1,1,1,1"})));
        QVERIFY(QDir(dentro).mkdir("rotta.bin.rec"));
        QVERIFY(ScriviFile(c.Percorso("fuori.bin"), Banca({"AM:Uno", "QI:1,1,1,1"})));
        // Rows without their own --cartella get dentro. The one-word estrai row is left alone so
        // that its usage error shows.
        if (!argomenti.contains("--cartella") && argomenti.size() > 1) argomenti << "--cartella" << dentro;
        // Both folders are listed, so a file created beside the program folder shows up as well as
        // one created inside it.
        auto tutto = [&] { return QDir(c.Percorso(".")).entryList() + QDir(dentro).entryList(); };
        const QStringList prima = tutto();
        const Esito e = tqbanca(argomenti);
        QCOMPARE(e.codice, 1);
        errore.replace("@", dentro);
        QVERIFY2(e.errori.startsWith(errore), qPrintable(e.errori));
        // Nothing made, here or beside (a draw that starts makes the statistics file, as it should).
        if (!argomenti.contains("--ordine") && !argomenti.contains("--argomento")) QCOMPARE(tutto(), prima);
    }

    // aggiorna puts a new bank in place and each record follows its question (question text and
    // correct-answer text); distractors, explanations and letters may change.
    void aggiornaCarriesStatistics_data() {
        // Each row gives the new bank's questions after AM:A, the byte 0 expected in each new
        // record in order, and the summary aggiorna prints.
        QTest::addColumn<QStringList>("nuova");
        QTest::addColumn<QList<int>>("visualizzate"); // the records of the new bank, by their views
        QTest::addColumn<QString>("riepilogo");
        // tre here has two spaces before its question mark and the installed bank has one, yet
        // rows using it keep record 30, so the match does not depend on that spacing.
        const QStringList uno{"QI:1,1,1,1", "QD:Uno?", "R1:a1", "R2:x1"},
            due{"QI:2,1,1,2", "QD:Due?", "R1:x2", "R2:b2"}, tre{"QI:3,1,1,1", "QD:Tre  ?", "R1:c3", "R2:x3"};
        // The new question's record starts at 0, and each of the three old records moves down one
        // place.
        QTest::newRow("inserted") << QStringList{"QI:9,1,1,1", "QD:Zero?", "R1:z", "R2:y"} + uno + due + tre
                                  << QList<int>{0, 10, 20, 30}
                                  << "statistiche conservate 3, quesiti nuovi 1, quesiti eliminati 0";
        // Question 2 is removed, so its record (20) is dropped and the file shrinks to two
        // records.
        QTest::newRow("removed") << uno + tre << QList<int>{10, 30}
                                 << "statistiche conservate 2, quesiti nuovi 0, quesiti eliminati 1";
        QTest::newRow("swapped") << due + uno + tre << QList<int>{20, 10, 30}
                                 << "statistiche conservate 3, quesiti nuovi 0, quesiti eliminati 0";
        // Question 1 gets a new hint and a new first answer, and its correct answer a1 moves from
        // R1 to R2. The question text and the correct answer's text are unchanged, so record 10
        // follows it.
        QTest::newRow("rewritten distractors, key at another letter, blanks")
            << QStringList{"QI:1,1,1,2", "QD:Uno?", "HI:nuova spiegazione", "R1:un altro distrattore",
                           "R2:a1"} +
                   due + QStringList{"QI:3,1,1,1", "QD:Tre ?", "R1:c3", "R2:x3"}
            << QList<int>{10, 20, 30} << "statistiche conservate 3, quesiti nuovi 0, quesiti eliminati 0";
        // Rewording breaks the match: record 20 is dropped as deleted, and the reworded question
        // starts at 0 as new.
        QTest::newRow("reworded question")
            << uno + QStringList{"QI:2,1,1,2", "QD:Due, detto meglio?", "R1:x2", "R2:b2"} + tre
            << QList<int>{10, 0, 30} << "statistiche conservate 2, quesiti nuovi 1, quesiti eliminati 1";
    }
    void aggiornaCarriesStatistics() {
        QFETCH(QStringList, nuova);
        QFETCH(QList<int>, visualizzate);
        QFETCH(QString, riepilogo);
        cCartellaProva c;
        QVERIFY(ScriviFile(c.Percorso("tq_d.bin"),
                           Banca({"AM:A", "QI:1,1,1,1", "QD:Uno?", "R1:a1", "R2:x1", "QI:2,1,1,2", "QD:Due?",
                                  "R1:x2", "R2:b2", "QI:3,1,1,1", "QD:Tre ?", "R1:c3", "R2:x3"})));
        QByteArray rec(60, '\0');
        for (int k = 0; k < 3; ++k)
            rec[k * 20] = char(10 * (k + 1));
        QVERIFY(ScriviFile(c.Percorso("tq_d.bin.rec"), rec));
        const QByteArray banca = Banca(QStringList{"AM:A"} + nuova);
        QVERIFY(ScriviFile(c.Percorso("nuova.bin"), banca));
        const Esito e = tqbanca(
            {"aggiorna", "--cartella", c.Percorso("."), "--banca", "tq_d.bin", c.Percorso("nuova.bin")});
        QCOMPARE(e.errori, QString());
        QCOMPARE(e.codice, 0);
        QCOMPARE(e.uscita, riepilogo + "\n");
        QCOMPARE(LeggiFile(c.Percorso("tq_d.bin")), banca);
        const QByteArray nuovi = LeggiFile(c.Percorso("tq_d.bin.rec"));
        // There is one 20-byte record per question of the new bank, in that bank's order.
        QCOMPARE(nuovi.size(), visualizzate.size() * 20);
        for (int k = 0; k < visualizzate.size(); ++k)
            QCOMPARE(int(nuovi[k * 20]), visualizzate[k]);
        // Only the candidate, the bank and its records remain, with no working copy beside them.
        QCOMPARE(QDir(c.Percorso(".")).entryList(QDir::Files),
                 (QStringList{"nuova.bin", "tq_d.bin", "tq_d.bin.rec"}));
    }

    // Either file cannot be written (a full disk): neither changes, nothing is left behind.
    void aggiornaFailedWriteChangesNothing() {
        cCartellaProva c;
        const QByteArray vecchia = Banca({"AM:A", "QI:1,1,1,1", "QD:Uno?", "R1:a1", "R2:x1"});
        QVERIFY(ScriviFile(c.Percorso("tq_d.bin"), vecchia));
        // The old records are filled with 5 so that any change to them shows.
        QVERIFY(ScriviFile(c.Percorso("tq_d.bin.rec"), QByteArray(20, '\x05')));
        QStringList righe{"AM:A"};
        // 3000 questions make the written copy of the new bank exceed the 32 KiB per-file limit
        // set below.
        for (int i = 1; i <= 3000; ++i)
            righe << QStringLiteral("QI:%1,1,1,1").arg(i) << QStringLiteral("QD:Domanda %1?").arg(i) << "R1:a"
                  << "R2:b";
        QVERIFY(ScriviFile(c.Percorso("nuova.bin"), Banca(righe)));
        const Esito e = tqbanca(
            {"aggiorna", "--cartella", c.Percorso("."), "--banca", "tq_d.bin", c.Percorso("nuova.bin")},
            32 * 1024);
        QCOMPARE(e.codice, 1);
        QVERIFY2(e.errori.startsWith("tqbanca: aggiornamento non eseguito: impossibile scrivere accanto a "),
                 qPrintable(e.errori));
        // Both files keep their old bytes, and the directory listing shows that the partial copy
        // is gone.
        QCOMPARE(LeggiFile(c.Percorso("tq_d.bin")), vecchia);
        QCOMPARE(LeggiFile(c.Percorso("tq_d.bin.rec")), QByteArray(20, '\x05'));
        QCOMPARE(QDir(c.Percorso(".")).entryList(QDir::Files),
                 (QStringList{"nuova.bin", "tq_d.bin", "tq_d.bin.rec"}));
    }

    // Killed at any step of an update, the bank and its statistics are the old pair or the new pair at the
    // next command on that bank, whatever the command, never a mix; nothing is left beside them.
    void aggiornaRecoversFromAKillAtEveryStep_data() {
        // This is the command run right after the interrupted update. The programma row calls the
        // start-up completion routine in the test process instead of running the tool.
        QTest::addColumn<QString>("comando");
        QTest::newRow("statistiche") << "statistiche";
        QTest::newRow("estrai") << "estrai";
        QTest::newRow("verifica") << "verifica";
        QTest::newRow("aggiorna again") << "aggiorna";
        QTest::newRow("the program's start") << "programma";
    }
    // Runs the update once per stop step, numbered from 1, until a step number lets it finish.
    // After each stop the row's command runs, and the pair must then be wholly old or wholly new.
    void aggiornaRecoversFromAKillAtEveryStep() {
        QFETCH(QString, comando);
        int vecchie = 0, nuove = 0, passo = 1;
        for (;; ++passo) {
            // This guard ends the test if the tool never reaches exit 0.
            QVERIFY(passo < 30);
            cAggiornamento a;
            // The test expects TQ_AGGIORNA_GUASTO=n to end the run at step n with exit code -1.
            const Esito e =
                tqbanca(a.Comando(), 0, QString(), {QStringLiteral("TQ_AGGIORNA_GUASTO=%1").arg(passo)});
            // Exit 0 means n lies past the last step, so every step has been tried.
            if (e.codice == 0) break; // past the last step
            QVERIFY2(e.codice == -1, qPrintable(e.errori));
            if (comando == "programma") {
                QString errore;
                QVERIFY2(ModAggiornamento::CompletaCartella(a.c.Percorso("."), errore), qPrintable(errore));
            } else if (comando == "verifica") {
                QCOMPARE(tqbanca({"verifica", a.c.Percorso("tq_d.bin")}).codice, 0);
            } else if (comando == "aggiorna") {
                // The first update either never happened or is complete: the second ends where it would.
                const Esito ancora = tqbanca(a.Comando());
                QVERIFY2(ancora.codice == 0, qPrintable(ancora.errori));
                // A repeated update must always reach the new pair, so this row does not count old
                // and new outcomes.
                QVERIFY(a.Aggiornata());
                QCOMPARE(a.File(), (QStringList{"nuova.bin", "tq_d.bin", "tq_d.bin.rec"}));
                continue;
            } else {
                QVERIFY(tqbanca({comando, "--cartella", a.c.Percorso("."), "--banca", "tq_d.bin"}).codice ==
                        0);
            }
            // Counts how often a stop left the old pair and how often the new one. Any other state
            // fails at once.
            if (a.Invariata())
                ++vecchie;
            else if (a.Aggiornata())
                ++nuove;
            else
                QFAIL(qPrintable(QStringLiteral("step %1: a mix of the old and the new pair").arg(passo)));
            QStringList attesi{"nuova.bin", "tq_d.bin", "tq_d.bin.rec"};
            if (comando == "estrai" && !a.File().contains("tq_d.bin.log")) attesi = a.File();
            QCOMPARE(a.File(), attesi);
        }
        // At least four stops must have been tried before the update ran through.
        QVERIFY2(passo > 4, "the routine has fewer kill points than its steps");
        // Both outcomes must occur, which shows the stop points fall on both sides of the moment
        // the update takes effect.
        if (comando != "aggiorna") QVERIFY(vecchie > 0 && nuove > 0);
        Q_UNUSED(nuove);
    }

    // What an earlier version left when killed between its two renames: the old bank, the new statistics
    // and the old ones kept aside. The old pair comes back.
    void aggiornaUndoesAnEarlierVersionsHalfUpdate() {
        // Old records kept as .rec.prima, new records already in .rec, and the new bank as
        // .aggiorna beside the old bank make the leftover state.
        cAggiornamento a;
        QVERIFY(ScriviFile(a.c.Percorso("tq_d.bin.rec.prima"), a.vecchiRecord));
        QVERIFY(ScriviFile(a.c.Percorso("tq_d.bin.rec"), a.nuoviRecord));
        QVERIFY(ScriviFile(a.c.Percorso("tq_d.bin.aggiorna"), a.nuova));
        const Esito e = tqbanca({"statistiche", "--cartella", a.c.Percorso("."), "--banca", "tq_d.bin"});
        QCOMPARE(e.codice, 0);
        // Records 1 to 3 show views 10, 20 and 30, the old order, each followed by four zero
        // columns.
        QCOMPARE(e.uscita, QString("1\t10\t0\t0\t0\t0\n2\t20\t0\t0\t0\t0\n3\t30\t0\t0\t0\t0\n"));
        QVERIFY(a.Invariata());
        QCOMPARE(a.File(), (QStringList{"nuova.bin", "tq_d.bin", "tq_d.bin.rec"}));
    }

    // A flush to the disk that fails before the update is decided is a failed update: nothing changes.
    void aggiornaFailedSyncChangesNothing() {
        cAggiornamento a;
        // The test expects the value fsync to make the disk flush fail. This ends with exit 1 and
        // a message, not the stop code -1.
        const Esito e = tqbanca(a.Comando(), 0, QString(), {"TQ_AGGIORNA_GUASTO=fsync"});
        QCOMPARE(e.codice, 1);
        QVERIFY2(e.errori.startsWith("tqbanca: aggiornamento non eseguito: "), qPrintable(e.errori));
        QVERIFY2(e.errori.contains("impossibile confermare sul disco"), qPrintable(e.errori));
        QVERIFY(a.Invariata());
        QCOMPARE(a.File(), (QStringList{"nuova.bin", "tq_d.bin", "tq_d.bin.rec"}));
    }

    // Only a bank that loads with at least one question and nothing verifica calls a problem takes the
    // place of the bank in use.
    void aggiornaRefusesWhatIsNotABank_data() {
        QTest::addColumn<QByteArray>("contenuto"); // "<cartella>": a folder
        QTest::addColumn<QString>("motivo");
        // 4096 pseudo-random bytes come from a fixed linear congruential sequence starting at
        // 12345, taking the top byte of each state, so every run gets the same bytes.
        QByteArray casuali(4096, '\0');
        quint32 x = 12345;
        for (char& b : casuali)
            b = char((x = x * 1103515245u + 12345u) >> 24);
        QTest::newRow("random bytes") << casuali << "non è una banca valida";
        // An empty file is refused for holding no question, not as invalid.
        QTest::newRow("empty file") << QByteArray() << "non contiene alcun quesito";
        QTest::newRow("folder") << QByteArray("<cartella>") << "impossibile leggere";
        // A source that was never compiled, with LF endings, is not a bank.
        QTest::newRow("uncompiled source")
            << QByteArray("AM:Logica\nQI:1,1,1,1\nQD:Quanto fa 2+2?\nR1:4\nR2:5\n")
            << "non è una banca valida";
        // Correct answer 7 with two answers fails verifica, so the candidate is refused.
        QTest::newRow("answer out of range")
            << Banca({"AM:A", "QI:1,1,1,7", "QD:Uno?", "R1:a1", "R2:x1"}) << "non è una banca valida";
        QTest::newRow("only topics") << Banca({"AM:A", "AM:B"}) << "non contiene alcun quesito";
    }
    void aggiornaRefusesWhatIsNotABank() {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, motivo);
        cAggiornamento a;
        // The fixture's candidate is removed so that a folder or the row's bytes can take its
        // path.
        QFile::remove(a.c.Percorso("nuova.bin"));
        if (contenuto == "<cartella>")
            QVERIFY(QDir().mkdir(a.c.Percorso("nuova.bin")));
        else
            QVERIFY(ScriviFile(a.c.Percorso("nuova.bin"), contenuto));
        const Esito e = tqbanca(a.Comando());
        QCOMPARE(e.codice, 1);
        QVERIFY2(e.errori.startsWith("tqbanca: aggiornamento non eseguito: ") && e.errori.contains(motivo),
                 qPrintable(e.errori));
        QCOMPARE(e.uscita, QString());
        QVERIFY(a.Invariata());
        QCOMPARE(a.File(), (QStringList{"nuova.bin", "tq_d.bin", "tq_d.bin.rec"}));
    }

    // A bank in use that cannot be read cannot say where its records go: refused, unless the candidate
    // asks to start the statistics afresh.
    void aggiornaRefusesADamagedOldBank() {
        cAggiornamento a;
        // A damaged installed bank: its first line carries no known tag.
        const QByteArray rovinata = QByteArray(300, '\x9c') + "\x01\x02QI:";
        QVERIFY(ScriviFile(a.c.Percorso("tq_d.bin"), rovinata));
        Esito e = tqbanca(a.Comando());
        QCOMPARE(e.codice, 1);
        // The message names the bank, quotes the load error with its line, and offers
        // --statistiche-da-zero as the way out.
        QCOMPARE(e.errori,
                 QString("tqbanca: aggiornamento non eseguito: la banca in uso %1 non si può leggere"
                         " (non è una banca valida: riga 1: tag sconosciuto \"%2\"). Le statistiche"
                         " non sono state toccate: ripristinare la banca da una copia e riprovare, oppure"
                         " ripetere il comando con --statistiche-da-zero per installare la banca nuova"
                         " con le statistiche azzerate.\n")
                     .arg("tq_d.bin", QString::fromUtf8("œœœ")));
        // The refusal touches neither the damaged bank nor its records.
        QCOMPARE(LeggiFile(a.c.Percorso("tq_d.bin")), rovinata);
        QCOMPARE(LeggiFile(a.c.Percorso("tq_d.bin.rec")), a.vecchiRecord);

        e = tqbanca(a.Comando({"--statistiche-da-zero"}));
        QCOMPARE(e.errori, QString());
        QCOMPARE(e.codice, 0);
        // With --statistiche-da-zero the update goes through and counts all 3 questions as new.
        QCOMPARE(e.uscita, QString("statistiche azzerate, quesiti nuovi 3\n"));
        QCOMPARE(LeggiFile(a.c.Percorso("tq_d.bin")), a.nuova);
        // The result is three zeroed 20-byte records, one per question of the new bank.
        QCOMPARE(LeggiFile(a.c.Percorso("tq_d.bin.rec")), QByteArray(60, '\0'));
    }

    // While the program has the statistics open (a test, the statistics window), an update is refused:
    // the program never writes to a file that was replaced under it, and no answer is lost.
    void aggiornaRefusesWhileTheStatisticsAreInUse() {
        cAggiornamento a;
        {
            // Holding the records open through cRecordBase is how this test has the statistics in
            // use.
            cRecordBase aperte;
            QVERIFY(aperte.OpenExisting(a.c.Percorso("tq_d.bin.rec")));
            const Esito e = tqbanca(a.Comando());
            QCOMPARE(e.codice, 1);
            QCOMPARE(e.errori,
                     QString("tqbanca: aggiornamento non eseguito: le statistiche di tq_d.bin sono in"
                             " uso nel programma (un test o la finestra delle statistiche è aperta):"
                             " chiuderli e riprovare.\n"));
            QVERIFY(a.Invariata());
            // Record 1 is the first record, question 1's, whose views were 10. Writing 11 there is
            // an answer given after the refusal.
            cRecordSpec r;
            r.nVisualizzate = 11;
            aperte.WriteRecord(1, r); // an answer after the refusal lands where it is kept
        }
        // After the swap, question 1's record is the second one, at byte 20 of the new file, so
        // the expected records carry 11 there.
        a.nuoviRecord[20] = 11;
        // Once aperte is out of scope, the same update succeeds and keeps the late answer.
        const Esito e = tqbanca(a.Comando());
        QCOMPARE(e.codice, 0);
        QVERIFY(a.Aggiornata());
    }

    // No test yet is no error: storia says so and exits 0.
    void storiaWithoutAnyTest() {
        cCartellaProva c;
        QVERIFY(
            ScriviFile(c.Percorso("tq_d.bin"), Banca({"AM:A", "QI:1,1,1,1", "QD:Uno?", "R1:a1", "R2:x1"})));
        // With no tq_d.storia.db beside the bank, storia has nothing to list.
        const Esito e = tqbanca({"storia", "--cartella", c.Percorso("."), "--banca", "tq_d.bin"});
        QCOMPARE(e.codice, 0);
        QCOMPARE(e.uscita, QString());
        // The message goes to standard error and names the missing history path, while standard
        // output stays empty.
        QCOMPARE(e.errori, QStringLiteral("tqbanca: nessun test registrato: manca %1\n")
                               .arg(c.Percorso("./tq_d.storia.db")));
    }

    // A history in a folder this user cannot write is still read (WAL wants to make files beside it).
    void storiaFromAReadOnlyFolder() {
        cCartellaProva c;
        QVERIFY(
            ScriviFile(c.Percorso("tq_d.bin"), Banca({"AM:A", "QI:1,1,1,1", "QD:Uno?", "R1:a1", "R2:x1"})));
        {
            // The inner scope ends the cStoria before the folder becomes read-only.
            cStoria s(c.Percorso("tq_d.storia.db"));
            cStoria::cTest t;
            t.banca = "tq_d.bin";
            t.inizio = QDateTime(QDate(2025, 1, 2), QTime(10, 0), Qt::UTC);
            t.modo = "allenamento";
            QVERIFY(s.NuovoTest(t, {}) > 0);
        }
        // Another user, as root would write anywhere; the tool copied beside the data, since that user
        // may not reach the build folder.
        const QString programma = c.Percorso("tqbanca");
        QVERIFY(QFile::copy(Programma("tqbanca"), programma));
        // Every file, the copied tool included, becomes read-only for all users.
        for (const QString& f : QDir(c.Percorso(".")).entryList(QDir::Files))
            QFile::setPermissions(c.Percorso(f), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // The folder stays readable and searchable but not writable, so nothing can be created
        // beside the history.
        QFile::setPermissions(c.Percorso("."), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                   QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        QProcess p;
        // Runs in the child before the tool starts. Under root it changes group, then user, and
        // exits with 99 if either call fails. The group must change first, because a process that
        // has left root can no longer change its group.
        p.setChildProcessModifier([] {
            if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        });
        // The copy lost its execute bit in the loop above. This gives execute back to owner and
        // others.
        QFile::setPermissions(programma, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        p.start(programma, {"storia", "--cartella", c.Percorso("."), "--banca", "tq_d.bin"});
        QVERIFY(p.waitForFinished(30000));
        const QString errori = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(p.exitCode() == 0, qPrintable(errori));
        // The listing starts with the stored test's number, 1, and its bank name.
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).startsWith("1\ttq_d.bin\t"));
        // Restores the owner's write permission on the folder so that its contents can be removed
        // afterwards.
        QFile::setPermissions(c.Percorso("."), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Printing carries only the tool's own lines on standard error, in Italian, whatever the
    // environment lacks.
    void stampaSpeaksOnlyForItself() {
        cCartellaProva c;
        QVERIFY(tqbanca({"genera", "--quesiti", "5", c.Percorso("tq_d.bin")}).codice == 0);
        QProcess p;
        QProcessEnvironment a = QProcessEnvironment::systemEnvironment();
        // Without these two variables the environment names no runtime folder and no platform.
        // Printing must still succeed with nothing on standard error.
        a.remove("XDG_RUNTIME_DIR");
        a.remove("QT_QPA_PLATFORM");
        p.setProcessEnvironment(a);
        p.start(Programma("tqbanca"),
                {"stampa", "--cartella", c.Percorso("."), "--banca", "tq_d.bin", c.Percorso("t.pdf")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
        QCOMPARE(p.exitCode(), 0);
        // A folder with the output's name makes the write fail. The tool must then print exactly
        // its own line and exit with 1.
        QVERIFY(QDir().mkdir(c.Percorso("cartella.pdf")));
        p.start(Programma("tqbanca"),
                {"stampa", "--cartella", c.Percorso("."), "--banca", "tq_d.bin", c.Percorso("cartella.pdf")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
                 QStringLiteral("tqbanca: impossibile scrivere %1: Il nome indica una cartella\n")
                     .arg(c.Percorso("cartella.pdf")));
    }

    void statisticheListsEveryRecord() {
        cCartellaProva c;
        // This builds two full records: record 2 gets 3 at byte 0 and 2 at byte 16.
        QByteArray rec(40, '\0');
        rec[20] = 3;
        rec[36] = 2;
        rec += QByteArray("\x07", 1); // a short last record reads its missing bytes as zero
        // Only the records exist: statistiche lists them without any bank file in the folder.
        QVERIFY(ScriviFile(c.Percorso("tq_d.bin.rec"), rec));
        const Esito e = tqbanca({"statistiche", "--cartella", c.Percorso("."), "--banca", "tq_d.bin"});
        QCOMPARE(e.codice, 0);
        // Each line is the record number counted from 1 and then five values: byte 0 appears in
        // the second column and byte 16 in the sixth. Record 3 is one byte long, so its 7 shows
        // and the rest read as zero.
        QCOMPARE(e.uscita, QString("1\t0\t0\t0\t0\t0\n2\t3\t0\t0\t0\t2\n3\t7\t0\t0\t0\t0\n"));
    }
};

// Generates a main that runs every slot of TestTqbanca under a non-GUI application object.
QTEST_GUILESS_MAIN(TestTqbanca)
#include "tst_tqbanca.moc"
