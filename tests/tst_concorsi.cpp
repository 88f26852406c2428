// The candidate's own competitions: concorsi.ini read defensively, the code rules, and removal
// that keeps every file under a new name.
#include "aiuti.h"

#include "common/avvisi.h"
#include "common/cartella.h"
#include "state/concorsi.h"
#include "state/impostazioni.h"
#include "state/modglobal.h"

#include <QDir>
#include <QtTest>

using namespace Aiuti;
using namespace ModGlobal;

namespace {
// Records each message text shown through the IAvvisi interface, in order, so a test can count the
// warnings and compare their exact wording. The other arguments of Mostra are ignored.
class cAvvisiProva : public IAvvisi {
public:
    QStringList testi;
    void Mostra(const QString& testo, const QString&, Icona) override { testi << testo; }
};

// Turns each competition into "code|description|file" so that a single QCOMPARE checks the whole
// list, order included, and a failure prints it in readable form.
QStringList codici(const cConcorsi& c) {
    QStringList r;
    for (const auto& e : c)
        r << e->Codice + QLatin1Char('|') + e->Descrizione + QLatin1Char('|') + e->NomeFile;
    return r;
}

// Resets gConcorsi to only the two built-in competitions D and L. init calls it, and tests call it
// again before Carica so that reading starts from the built-ins alone, as a new run does.
void edizione() {
    gConcorsi.clear();
    AggiungiConcorso("D", "Selezioni per diplomati", "tq_d.bin");
    AggiungiConcorso("L", "Selezioni per laureati", "tq_l.bin");
}
} // namespace

class TestConcorsi : public QObject {
    Q_OBJECT

    std::unique_ptr<cCartellaProva> m_cartella;
    cAvvisiProva m_avvisi;

private slots:
    // Each test gets a new cCartellaProva, the settings file Tormiquest.ini inside it, an empty
    // message recorder installed as the message target, and the built-in D and L.
    void init() {
        m_cartella = std::make_unique<cCartellaProva>();
        ModImpostazioni::ImpostaFile(m_cartella->Percorso("Tormiquest.ini"));
        m_avvisi.testi.clear();
        ModAvvisi::Imposta(&m_avvisi);
        edizione();
    }
    // Undoes init's global setup: no message target, no settings file and an empty competition
    // list. The next test then starts only from what init sets up, and the folder is dropped last.
    void cleanup() {
        ModAvvisi::Imposta(nullptr);
        ModImpostazioni::ImpostaFile(QString());
        gConcorsi.clear();
        m_cartella.reset();
    }

    // Each row gives a code and the exact problem ProblemaCodice must return, where empty means
    // accepted. Codes are trimmed and compared without regard to case, so "pr" clashes with PR and
    // "d" with the built-in D. Eight characters pass and nine fail, and any character other than
    // an unaccented letter or a digit is refused, ".." included.
    void codeRules_data() {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("problema");
        QTest::newRow("letters and digits, small letters raised") << " x12 " << "";
        QTest::newRow("eight characters") << "ABCDEFGH" << "";
        QTest::newRow("nine characters") << "ABCDEFGHI" << "il codice ha più di 8 caratteri";
        QTest::newRow("empty") << "  " << "manca il codice";
        QTest::newRow("a separator") << "a/b" << "il codice può contenere solo lettere senza accento e cifre";
        QTest::newRow("a parent folder") << ".." << "il codice può contenere solo lettere senza accento e cifre";
        QTest::newRow("a backslash") << "a\\b" << "il codice può contenere solo lettere senza accento e cifre";
        QTest::newRow("an accent") << "È" << "il codice può contenere solo lettere senza accento e cifre";
        QTest::newRow("a blank inside") << "A B" << "il codice può contenere solo lettere senza accento e cifre";
        QTest::newRow("the edition's D") << "d" << "i codici D e L sono dei concorsi del programma";
        QTest::newRow("the edition's L") << "L" << "i codici D e L sono dei concorsi del programma";
        QTest::newRow("one already there") << "pr" << "il codice PR è già di un altro concorso";
    }
    void codeRules() {
        QFETCH(QString, codice);
        QFETCH(QString, problema);
        QString errore;
        // PR is added before every row so that the "one already there" row has an own competition
        // to clash with.
        QVERIFY(ModConcorsi::Aggiungi("PR", "Provincia", errore));
        QCOMPARE(ModConcorsi::ProblemaCodice(codice, gConcorsi), problema);
        // An accepted code names its bank as tq_ followed by the trimmed lower-case code and .bin,
        // so " x12 " gives tq_x12.bin.
        if (problema.isEmpty())
            QCOMPARE(ModConcorsi::FileBanca(ModConcorsi::Normalizza(codice)),
                     "tq_" + codice.trimmed().toLower() + ".bin");
    }

    // A bank or statistics left in the folder under a free code would be taken for the new
    // competition's; files of an earlier removal are no hindrance.
    void newCodeWithLeftoverFiles() {
        // A file whose name carries ".rimosso-" after the code belongs to an earlier removal and
        // does not block the code.
        ScriviFile(PercorsoProgramma("tq_x.rimosso-20260101-000000.bin"), "x");
        QCOMPARE(ModConcorsi::ProblemaCodiceNuovo("x", gConcorsi), QString());
        // A file such as tq_x.bin.rec in the program folder does block the code, and the message
        // names that file.
        ScriviFile(PercorsoProgramma("tq_x.bin.rec"), "x");
        QCOMPARE(ModConcorsi::ProblemaCodiceNuovo("x", gConcorsi),
                 QString("nella cartella del programma c'è già il file tq_x.bin.rec: scegliere un altro codice"));
    }

    // Added, renamed, read back after D and L in the file's order, as a new run sees them.
    void addRenameAndReadBack() {
        QString errore;
        // The code "b2" is kept as B2: the duplicate check two lines down refuses "B2" with that
        // spelling.
        QVERIFY(ModConcorsi::Aggiungi("b2", "Comune di Pippo - 40 posti istruttori", errore));
        QVERIFY(ModConcorsi::Aggiungi("A1", "Regione - 3 posti", errore));
        QVERIFY(!ModConcorsi::Aggiungi("B2", "doppio", errore));
        QCOMPARE(errore, QString("il codice B2 è già di un altro concorso"));
        // A description that is only blanks counts as missing.
        QVERIFY(!ModConcorsi::Aggiungi("C", "  ", errore));
        QCOMPARE(errore, QString("manca la descrizione"));
        // The new description is stored without its surrounding blanks, as the read-back below
        // shows.
        QVERIFY(ModConcorsi::Rinomina("B2", " Comune di Pippo - 41 posti ", errore));
        // Rinomina works only on own competitions, so the built-in D is refused.
        QVERIFY(!ModConcorsi::Rinomina("D", "altro", errore));
        QCOMPARE(errore, QString("il concorso D non è tra i concorsi propri"));
        // Clearing and reloading from concorsi.ini repeats what a new run does. The own
        // competitions follow D and L in the order they were added, not sorted, so B2 comes before
        // A1.
        edizione();
        ModConcorsi::Carica();
        QCOMPARE(codici(gConcorsi), QStringList({"D|Selezioni per diplomati|tq_d.bin",
                                                  "L|Selezioni per laureati|tq_l.bin",
                                                  "B2|Comune di Pippo - 41 posti|tq_b2.bin",
                                                  "A1|Regione - 3 posti|tq_a1.bin"}));
        // Proprio is set only on entries read from concorsi.ini and stays false on the built-ins.
        QVERIFY(!gConcorsi[0]->Proprio && gConcorsi[2]->Proprio);
        // A sound list file produces no warning at all.
        QVERIFY(m_avvisi.testi.isEmpty());
    }

    // Every damaged entry is left out with its reason, in one message; the good ones stay.
    void damagedEntriesSkipped() {
        const QString file = PercorsoProgramma("concorsi.ini");
        ScriviFile(file, "stray line\r\n"
                         "[OK1]\r\ndescrizione=Buono uno\r\naltro=ignorato\r\n"
                         "[../etc]\r\ndescrizione=fuga\r\n"
                         "[D]\r\ndescrizione=finto D\r\n"
                         "[ok1]\r\ndescrizione=doppio\r\n"
                         "[NODESC]\r\n"
                         "[RIGA]\r\ndescrizione=x\r\nnon una impostazione\r\n"
                         "[APERTA\r\ndescrizione=y\r\n"
                         "; a comment\r\n[OK2]\r\ndescrizione= Buono due \r\n");
        // Carica keeps the good entries and gathers the reasons for the bad ones.
        ModConcorsi::Carica();
        // mid(2) skips D and L. Only OK1 and OK2 survive, because the later [ok1] loses to the
        // earlier OK1 as a duplicate regardless of case.
        QCOMPARE(codici(gConcorsi).mid(2), QStringList({"OK1|Buono uno|tq_ok1.bin", "OK2|Buono due|tq_ok2.bin"}));
        // All the damaged entries are reported together in one message, not one warning each.
        QCOMPARE(m_avvisi.testi.size(), 1);
        QCOMPARE(m_avvisi.testi[0],
                 "Alcune voci di " + file + " sono danneggiate:\r\n"
                 "riga 1: fuori da ogni concorso; ignorata.\r\n"
                 "riga 5 [../etc]: il codice può contenere solo lettere senza accento e cifre; il concorso è "
                 "ignorato.\r\n"
                 "riga 7 [D]: i codici D e L sono dei concorsi del programma; il concorso è ignorato.\r\n"
                 "riga 9 [ok1]: il codice OK1 è già di un altro concorso; il concorso è ignorato.\r\n"
                 "riga 11 [NODESC]: manca la descrizione; il concorso è ignorato.\r\n"
                 "riga 12 [RIGA]: la riga 14 non è un'impostazione; il concorso è ignorato.\r\n"
                 "riga 15 [APERTA]: la riga del codice non si chiude con ]; il concorso è ignorato.");
    }

    void unreadableOrHugeFile() {
        const QString file = PercorsoProgramma("concorsi.ini");
        // A folder at the list's path makes the read fail. Carica keeps only the built-ins and
        // warns once, with the reason for the failure after the colon.
        QVERIFY(QDir().mkpath(file)); // a folder in its place
        ModConcorsi::Carica();
        QCOMPARE(gConcorsi.size(), size_t(2));
        QCOMPARE(m_avvisi.testi.size(), 1);
        QVERIFY2(m_avvisi.testi[0].startsWith("I concorsi propri non possono essere letti da " + file + ": "),
                 qPrintable(m_avvisi.testi[0]));
        QVERIFY(QDir(file).removeRecursively());
        // 2 << 20 gives a description of 2097152 bytes, so Carica refuses the whole file for its
        // size and adds no entry from it.
        ScriviFile(file, "[BIG]\ndescrizione=" + QByteArray(2 << 20, 'x') + "\n");
        ModConcorsi::Carica();
        QCOMPARE(gConcorsi.size(), size_t(2));
        // last() is used because the message from the folder case is still first in the list.
        QCOMPARE(m_avvisi.testi.last(), "I concorsi propri non sono stati letti: il file " + file +
                                            " è troppo grande per essere un elenco di concorsi.");
    }

    // Removal renames every file of the code and keeps the exam settings in a file; another
    // competition's files and settings stay; a second removal in the same second gets its own name.
    void removeKeepsTheFiles() {
        QString errore;
        // X1 is also added because its files start with tq_x too, and removing X must not touch
        // them or its settings.
        QVERIFY(ModConcorsi::Aggiungi("X", "Da rimuovere", errore));
        QVERIFY(ModConcorsi::Aggiungi("X1", "Resta", errore));
        // These are the kinds of files that belong to code X: bank, recovery file, history
        // database with its journal, autosave and log.
        const QStringList propri = {"tq_x.bin", "tq_x.bin.rec", "tq_x.storia.db", "tq_x.storia.db-wal",
                                    "tq_x.bin.autosave.test", "tq_x.log"};
        for (const QString& f : propri + QStringList{"tq_x1.bin", "tq_x1.bin.rec"})
            QVERIFY(ScriviFile(PercorsoProgramma(f), f.toUtf8()));
        // Settings named EsameX_ belong to X; EsameX1_ belongs to X1 and has to stay.
        ModImpostazioni::Scrivi("EsameX_Minuti", "45");
        ModImpostazioni::Scrivi("EsameX1_Minuti", "20");
        // The removal time goes into each new name as digits (year, month, day, then hour, minute,
        // second) after ".rimosso-". mid(4) keeps what follows "tq_x", so tq_x.bin becomes
        // tq_x.rimosso-<time>.bin.
        const QDateTime quando(QDate(2026, 12, 13), QTime(19, 5, 1));
        QStringList spostati;
        QVERIFY2(ModConcorsi::Rimuovi("X", quando, spostati, errore), qPrintable(errore));
        QStringList attesi;
        for (const QString& f : propri)
            attesi << "tq_x.rimosso-20261213-190501" + f.mid(4);
        attesi << "tq_x.rimosso-20261213-190501.esame.ini";
        // The moved files are compared as sets, so the order in which they were moved is not
        // checked.
        QCOMPARE(QSet<QString>(spostati.begin(), spostati.end()), QSet<QString>(attesi.begin(), attesi.end()));
        for (const QString& f : propri) {
            QVERIFY2(!QFile::exists(PercorsoProgramma(f)), qPrintable(f));
            QCOMPARE(LeggiFile(PercorsoProgramma("tq_x.rimosso-20261213-190501" + f.mid(4))), f.toUtf8());
        }
        // X's exam settings go into a file of their own under the section ZUZIZA and are taken out
        // of the settings file, while X1's stay.
        QCOMPARE(LeggiFile(PercorsoProgramma("tq_x.rimosso-20261213-190501.esame.ini")),
                 QByteArray("[ZUZIZA]\nEsameX_Minuti=45\n"));
        QCOMPARE(ModImpostazioni::Leggi("EsameX_Minuti", "<manca>"), QString("<manca>"));
        QCOMPARE(ModImpostazioni::Leggi("EsameX1_Minuti"), QString("20"));
        QVERIFY(QFile::exists(PercorsoProgramma("tq_x1.bin")) && QFile::exists(PercorsoProgramma("tq_x1.bin.rec")));
        edizione();
        // After a reload, X1 is the only own competition left.
        ModConcorsi::Carica();
        QCOMPARE(codici(gConcorsi).mid(2), QStringList{"X1|Resta|tq_x1.bin"});

        // The code is free again; its next removal in the same second does not overwrite the first.
        QCOMPARE(ModConcorsi::ProblemaCodiceNuovo("X", gConcorsi), QString());
        // The bank written here is the only file of the new X, so the second removal moves just
        // that one.
        QVERIFY(ModConcorsi::Aggiungi("X", "Di nuovo", errore));
        QVERIFY(ScriviFile(PercorsoProgramma("tq_x.bin"), "secondo"));
        // The same time gives the same name, which is already taken, so "-2" is added before the
        // rest of the name. The first removal's bank keeps its content.
        QVERIFY(ModConcorsi::Rimuovi("X", quando, spostati, errore));
        QCOMPARE(spostati, QStringList{"tq_x.rimosso-20261213-190501-2.bin"});
        QCOMPARE(LeggiFile(PercorsoProgramma("tq_x.rimosso-20261213-190501.bin")), QByteArray("tq_x.bin"));
        // Built-in competitions cannot be removed.
        QVERIFY(!ModConcorsi::Rimuovi("L", quando, spostati, errore));
        QCOMPARE(errore, QString("il concorso L non è tra i concorsi propri"));
    }

    // A list that cannot be written leaves the files where they were.
    void removeFailingLeavesEverything() {
        QString errore;
        // Aggiungi writes concorsi.ini, which is why the remove just below must succeed.
        QVERIFY(ModConcorsi::Aggiungi("Y", "Resta dov'è", errore));
        QVERIFY(ScriviFile(PercorsoProgramma("tq_y.bin"), "banca"));
        const QString elenco = PercorsoProgramma("concorsi.ini");
        QVERIFY(QFile::remove(elenco));
        // A folder holding a file takes the list's place, so writing the shortened list fails.
        QVERIFY(QDir().mkpath(elenco + "/bloccato")); // a folder with contents cannot be replaced
        QStringList spostati;
        // The failure renames nothing: no file is reported moved, the bank keeps its name and
        // content, and no tq_y.rimosso-* file exists.
        QVERIFY(!ModConcorsi::Rimuovi("Y", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), spostati, errore));
        QVERIFY(!errore.isEmpty());
        QVERIFY(spostati.isEmpty());
        QCOMPARE(LeggiFile(PercorsoProgramma("tq_y.bin")), QByteArray("banca"));
        QCOMPARE(QDir(CartellaProgramma()).entryList({"tq_y.rimosso-*"}), QStringList());
        // D, L and Y: Y also stays in memory after the failed removal.
        QCOMPARE(gConcorsi.size(), size_t(3));
    }
};

// No GUI is needed: these tests touch only files, settings and the recorded messages.
QTEST_GUILESS_MAIN(TestConcorsi)
#include "tst_concorsi.moc"
