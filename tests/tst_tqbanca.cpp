// The bank tool's command-line contract.
#include "aiuti.h"

#include "bank/cdocumento.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Aiuti;

namespace {
using Esito = cEseguito;

// limiteFile > 0: every write past that many bytes of a file comes back short, as on a full disk.
Esito tqbanca(const QStringList& argomenti, qint64 limiteFile = 0, const QString& uscita = QString()) {
    return Esegui(Programma("tqbanca"), argomenti, uscita, limiteFile);
}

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

class TestTqbanca : public QObject {
    Q_OBJECT

private slots:
    void compilaWritesTheInstalledForm() {
        cCartellaProva c;
        QVERIFY(ScriviFile(c.Percorso("s.txt"), Sorgente));
        const Esito e = tqbanca({"compila", c.Percorso("s.txt"), c.Percorso("b.bin")});
        QCOMPARE(e.codice, 0);
        QCOMPARE(e.errori, QString());
        const QByteArray banca = LeggiFile(c.Percorso("b.bin"));
        QVERIFY(banca.startsWith("AM:Logica\r\nAM:Diritto \xe8 bello\r\nQI:1,1,2,3\r\nQD:"));
        QVERIFY(banca.endsWith("\r\n"));
        QVERIFY(!banca.contains("\n\n"));
        cDocumento doc;
        doc.LoadFromText(c.Percorso("b.bin"));
        QCOMPARE(doc.Quesiti()->Count(), 2);
        const auto q = doc.Quesiti()->Item(1);
        QCOMPARE(q->VisualDescrizione(), QString::fromUtf8("Quanto fa 2 × 3?"));
        QCOMPARE(q->VisualHint(), QString::fromUtf8("Perché sì... \"così\""));
        QCOMPARE(q->VisualRisposta(4), QString::fromUtf8("€ 7"));
        QCOMPARE(doc.Quesiti()->Item(2)->Difficolta, 9);
    }

    void roundTripIsByteIdentical() {
        cCartellaProva c;
        QVERIFY(ScriviFile(c.Percorso("s.txt"), Sorgente));
        QCOMPARE(tqbanca({"compila", c.Percorso("s.txt"), c.Percorso("b1.bin")}).codice, 0);
        const Esito esportato = tqbanca({"esporta", c.Percorso("b1.bin")});
        QCOMPARE(esportato.codice, 0);
        QVERIFY(esportato.uscita.contains(QString::fromUtf8("\nHI:Perché sì… “così”\n")));
        QVERIFY(esportato.uscita.contains("\nQD:Quanto fa 2 &times; 3?\n")); // padding removed
        QVERIFY(esportato.uscita.contains("\nR2:  6 spazi iniziali\n"));
        QVERIFY(!esportato.uscita.contains('#'));
        QVERIFY(ScriviFile(c.Percorso("s2.txt"), esportato.uscita.toUtf8()));
        QCOMPARE(tqbanca({"compila", c.Percorso("s2.txt"), c.Percorso("b2.bin")}).codice, 0);
        QCOMPARE(LeggiFile(c.Percorso("b2.bin")), LeggiFile(c.Percorso("b1.bin")));
    }

    void compilaNamesEveryBadLine() {
        cCartellaProva c;
        QVERIFY(ScriviFile(c.Percorso("s.txt"),
                           "AM:A\nXX:ignoto\nQI:1,1,2\nQD:freccia → qui\nQI:2,1,a,1\nqd:minuscolo\nQD:ok\n"));
        QVERIFY(ScriviFile(c.Percorso("b.bin"), "vecchia"));
        const Esito e = tqbanca({"compila", c.Percorso("s.txt"), c.Percorso("b.bin")});
        QCOMPARE(e.codice, 1);
        const QStringList righe = e.errori.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(righe.size(), 6);
        QVERIFY(righe[0].contains(": riga 2: tag sconosciuto \"XX:\""));
        QVERIFY(righe[1].contains(": riga 3: QI:"));
        QVERIFY(righe[2].contains(QString::fromUtf8(": riga 4: il carattere \"→\" (U+2192)")));
        QVERIFY(righe[3].contains(": riga 5: QI:"));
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
        QTest::newRow("difficulty 4")
            << "QI:1,1,4,1" << QString::fromUtf8(": riga 2: QI: difficoltà 4 non è 1, 2, 3 o 9");
        QTest::newRow("seven answers") << "NR:7"
                                       << ": riga 2: NR: il numero di risposte va da 1 a 5";
    }
    void compilaRefusesValuesOutOfRange() {
        QFETCH(QString, sorgente);
        QFETCH(QString, errore);
        cCartellaProva c;
        QVERIFY(ScriviFile(c.Percorso("s.txt"), ("AM:A\n" + sorgente + "\nQD:Testo\nR1:uno\n").toUtf8()));
        const Esito e = tqbanca({"compila", c.Percorso("s.txt"), c.Percorso("b.bin")});
        QCOMPARE(e.codice, 1);
        QVERIFY2(e.errori.startsWith(c.Percorso("s.txt") + errore + "\n"), qPrintable(e.errori));
        QVERIFY(!QFile::exists(c.Percorso("b.bin")));
    }

    // compila SRC SRC, or through a link to it, would put the encoded bank in place of the source.
    void compilaRefusesItsOwnSource() {
        cCartellaProva c;
        const QByteArray sorgente = "AM:A\nQI:1,1,1,1\nQD:Testo\nR1:uno\n";
        QVERIFY(ScriviFile(c.Percorso("s.txt"), sorgente));
        QVERIFY(QFile::link(c.Percorso("s.txt"), c.Percorso("collegamento.txt")));
        for (const QString& uscita :
             {c.Percorso("s.txt"), c.Percorso("./s.txt"), c.Percorso("collegamento.txt")}) {
            const Esito e = tqbanca({"compila", c.Percorso("s.txt"), uscita});
            QCOMPARE(e.codice, 1);
            QCOMPARE(e.errori,
                     "tqbanca: il sorgente e la banca sono lo stesso file: " + c.Percorso("s.txt") + "\n");
            QCOMPARE(LeggiFile(c.Percorso("s.txt")), sorgente);
        }
    }

    void missingFileIsOneClearLine_data() {
        QTest::addColumn<QStringList>("argomenti");
        QTest::newRow("compila") << QStringList{"compila", "/nonexistent/s.txt", "/tmp/x.bin"};
        QTest::newRow("esporta") << QStringList{"esporta", "/nonexistent/b.bin"};
        QTest::newRow("verifica") << QStringList{"verifica", "/nonexistent/b.bin"};
        QTest::newRow("genera into a missing folder") << QStringList{"genera", "/nonexistent/b.bin"};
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

    void verificaReportsEveryProblem() {
        cCartellaProva c;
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
        QVERIFY(righe.last().endsWith(": 4 quesiti, 2 argomenti, 4 risposte per quesito, 10 problemi"));
    }

    void generaWritesCleanBanks_data() {
        QTest::addColumn<QStringList>("opzioni");
        QTest::addColumn<int>("quesiti");
        QTest::addColumn<int>("risposte");
        QTest::newRow("defaults") << QStringList{} << 1000 << 4;
        QTest::newRow("five answers")
            << QStringList{"--quesiti", "500", "--argomenti", "3", "--risposte", "5"} << 500 << 5;
        QTest::newRow("empty") << QStringList{"--quesiti", "0"} << 0 << 4;
    }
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
        for (const auto& q : *doc.Quesiti()) {
            annullati += q->Difficolta == 9;
            brani += !q->Brano().isEmpty();
            immagini += !q->Immagine().isEmpty();
            QVERIFY(!q->VisualRisposta(risposte).isEmpty());
        }
        QVERIFY(annullati > 0 && annullati < quesiti / 30);
        QVERIFY(brani > 0);
        QVERIFY(immagini > 0);
        // The same seed gives the same bank.
        QCOMPARE(tqbanca(QStringList{"genera"} + opzioni + QStringList{c.Percorso("h.bin")}).codice, 0);
        QCOMPARE(LeggiFile(c.Percorso("h.bin")), LeggiFile(c.Percorso("g.bin")));
    }

    void estraiDrawsLikeTheStartScreen() {
        cCartellaProva c;
        QVERIFY(ScriviFile(c.Percorso("tq_l.bin"),
                           Banca({"AM:Uno", "AM:Due", "NR:5", "QI:11,1,2,5", "QD:a", "R5:prima<br>riga",
                                  "QI:12,2,9,1", "QI:13,2,3,2", "R2:  due  ", "QI:14,2,1,3", "R3:tre"})));
        const QStringList comune{"estrai", "--cartella", c.Percorso("."), "--banca", "tq_l.bin"};
        Esito e = tqbanca(comune + QStringList{"--ordine", "3", "--risposte-in-ordine"});
        QCOMPARE(e.codice, 0);
        QCOMPARE(e.uscita, QString("1\t11\tE\t2\tprima riga\n3\t13\tB\t3\tdue\n4\t14\tC\t1\ttre\n"));
        QCOMPARE(LeggiFile(c.Percorso("tq_l.bin.rec")), QByteArray(80, '\0'));
        QVERIFY(!QFile::exists(c.Percorso("tq_l.log")));

        e = tqbanca(comune + QStringList{"--ordine", "3", "--argomento", "2", "--iniziale", "2", "--numero",
                                         "1", "--risposte-in-ordine"});
        QCOMPARE(e.uscita, QString("3\t13\tB\t3\tdue\n")); // 2 counted from the topic's start: 13

        const QStringList casuale = comune + QStringList{"--seme", "42"};
        const Esito a = tqbanca(casuale), b = tqbanca(casuale);
        QCOMPARE(a.codice, 0);
        QCOMPARE(a.uscita, b.uscita);
        QCOMPARE(a.uscita.count('\n'), 3);

        e = tqbanca(comune + QStringList{"--ordine", "4"});
        QCOMPARE(e.codice, 0);
        QCOMPARE(e.uscita, QString());
        QCOMPARE(e.errori, QString("Nessun quesito trovato per i filtri impostati!\n"));
    }

    void estraiAndStatisticheErrors_data() {
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<QString>("errore");
        QTest::newRow("no bank") << QStringList{"estrai"} << "uso: tqbanca estrai";
        QTest::newRow("missing folder")
            << QStringList{"estrai", "--cartella", "/nonexistent", "--banca", "b.bin"}
            << "tqbanca: la cartella /nonexistent non esiste";
        QTest::newRow("topic out of range")
            << QStringList{"estrai", "--banca", "tq_l.bin", "--argomento", "9"}
            << "tqbanca: estrazione interrotta: ";
        QTest::newRow("unopenable statistics")
            << QStringList{"estrai", "--banca", "rotta.bin", "--ordine", "1"}
            << "tormiquestquiz: ERRORE IN ESTRAZIONE DEI QUESITI (";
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
        QTest::newRow("statistics of a path")
            << QStringList{"statistiche", "--banca", "/etc/passwd"}
            << "tqbanca: --banca vuole il nome di un file della cartella, senza percorso: \"/etc/passwd\"\n";
    }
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
        if (!argomenti.contains("--cartella") && argomenti.size() > 1) argomenti << "--cartella" << dentro;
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
        QTest::addColumn<QStringList>("nuova");
        QTest::addColumn<QList<int>>("visualizzate"); // the records of the new bank, by their views
        QTest::addColumn<QString>("riepilogo");
        const QStringList uno{"QI:1,1,1,1", "QD:Uno?", "R1:a1", "R2:x1"},
            due{"QI:2,1,1,2", "QD:Due?", "R1:x2", "R2:b2"}, tre{"QI:3,1,1,1", "QD:Tre  ?", "R1:c3", "R2:x3"};
        QTest::newRow("inserted") << QStringList{"QI:9,1,1,1", "QD:Zero?", "R1:z", "R2:y"} + uno + due + tre
                                  << QList<int>{0, 10, 20, 30}
                                  << "statistiche conservate 3, quesiti nuovi 1, quesiti eliminati 0";
        QTest::newRow("removed") << uno + tre << QList<int>{10, 30}
                                 << "statistiche conservate 2, quesiti nuovi 0, quesiti eliminati 1";
        QTest::newRow("swapped") << due + uno + tre << QList<int>{20, 10, 30}
                                 << "statistiche conservate 3, quesiti nuovi 0, quesiti eliminati 0";
        QTest::newRow("rewritten distractors, key at another letter, blanks")
            << QStringList{"QI:1,1,1,2", "QD:Uno?", "HI:nuova spiegazione", "R1:un altro distrattore",
                           "R2:a1"} +
                   due + QStringList{"QI:3,1,1,1", "QD:Tre ?", "R1:c3", "R2:x3"}
            << QList<int>{10, 20, 30} << "statistiche conservate 3, quesiti nuovi 0, quesiti eliminati 0";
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
        QCOMPARE(nuovi.size(), visualizzate.size() * 20);
        for (int k = 0; k < visualizzate.size(); ++k)
            QCOMPARE(int(nuovi[k * 20]), visualizzate[k]);
        QCOMPARE(QDir(c.Percorso(".")).entryList(QDir::Files),
                 (QStringList{"nuova.bin", "tq_d.bin", "tq_d.bin.rec"}));
    }

    // Either file cannot be written (a full disk): neither changes, nothing is left behind.
    void aggiornaFailedWriteChangesNothing() {
        cCartellaProva c;
        const QByteArray vecchia = Banca({"AM:A", "QI:1,1,1,1", "QD:Uno?", "R1:a1", "R2:x1"});
        QVERIFY(ScriviFile(c.Percorso("tq_d.bin"), vecchia));
        QVERIFY(ScriviFile(c.Percorso("tq_d.bin.rec"), QByteArray(20, '\x05')));
        QStringList righe{"AM:A"};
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
        QCOMPARE(LeggiFile(c.Percorso("tq_d.bin")), vecchia);
        QCOMPARE(LeggiFile(c.Percorso("tq_d.bin.rec")), QByteArray(20, '\x05'));
        QCOMPARE(QDir(c.Percorso(".")).entryList(QDir::Files),
                 (QStringList{"nuova.bin", "tq_d.bin", "tq_d.bin.rec"}));
    }

    void statisticheListsEveryRecord() {
        cCartellaProva c;
        QByteArray rec(40, '\0');
        rec[20] = 3;
        rec[36] = 2;
        rec += QByteArray("\x07", 1); // a short last record reads its missing bytes as zero
        QVERIFY(ScriviFile(c.Percorso("tq_d.bin.rec"), rec));
        const Esito e = tqbanca({"statistiche", "--cartella", c.Percorso("."), "--banca", "tq_d.bin"});
        QCOMPARE(e.codice, 0);
        QCOMPARE(e.uscita, QString("1\t0\t0\t0\t0\t0\n2\t3\t0\t0\t0\t2\n3\t7\t0\t0\t0\t0\n"));
    }
};

QTEST_GUILESS_MAIN(TestTqbanca)
#include "tst_tqbanca.moc"
