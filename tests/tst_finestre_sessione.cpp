// Saving an unfinished test and resuming it, on the real windows.
#include "aiuti.h"
#include "aiutiui.h"

#include "app/frmstart.h"
#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "common/casuale.h"
#include "compose/estrazione.h"
#include "session/frmmain.h"
#include "session/modsessione.h"
#include "state/cvglobal.h"
#include "state/impostazioni.h"
#include "state/modglobal.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using namespace Aiuti;
using namespace ModGlobal;

namespace {
// Ten questions in two topics, answer texts naming their letter.
QByteArray bancaProva() {
    QStringList r{"AM:Uno", "AM:Due"};
    for (int c = 1; c <= 10; ++c) {
        r << QStringLiteral("QI:%1,%2,1,%3").arg(100 + c).arg(c <= 5 ? 1 : 2).arg((c % 4) + 1)
          << QStringLiteral("QD:domanda %1").arg(c);
        for (int a = 1; a <= 4; ++a)
            r << QStringLiteral("R%1:q%2 testo %1").arg(a).arg(c);
    }
    return Banca(r);
}

frmMain* finestraTest() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<frmMain*>(w); m && !m->isHidden()) return m;
    return nullptr;
}

QString testo(QWidget* f, const char* nome) {
    return f->findChild<QLabel*>(QLatin1String(nome))->text();
}

QByteArray sessione(const QStringList& righe) {
    return righe.join("\r\n").toLatin1() + "\r\n";
}
} // namespace

class TestFinestreSessione : public QObject {
    Q_OBJECT

    std::unique_ptr<cAmbienteFinestre> m_ambiente;

    QPointer<frmStart> schermata() {
        gNomeFileConcorso = "tq_d.bin";
        QPointer<frmStart> f = frmStart::Mostra();
        if (!QTest::qWaitFor([&] { return f->findChild<QListWidget*>("lstArgomenti")->currentRow() >= 0; }))
            qWarning("the start screen did not restore its settings");
        return f;
    }

    // Loads the file through the start screen's button.
    void carica(const QString& file) {
        auto f = schermata();
        m_ambiente->registro.file << file;
        f->findChild<QPushButton*>("cmdCarica")->click();
    }

    void chiudiTutto() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmStart*>(w) || qobject_cast<frmMain*>(w)) delete w;
    }

private slots:
    void init() {
        m_ambiente = std::make_unique<cAmbienteFinestre>(5);
        QVERIFY(ScriviFile(PercorsoProgramma("tq_d.bin"), bancaProva()));
        gNomeFile = "tq_d.bin";
        gRecordErrors = true;
        gPosizioneRipresa = -1;
        gIDIniziale = 1;
    }
    void cleanup() { m_ambiente.reset(); }

    void saveAndResume() {
        gOrdine = ModFunzioni::OrdineCasuale;
        gNumero = 6;
        gMinuti = 30; // a resumed test has no time limit
        gIDArgomento = 0;
        gTema = gTemi.Item(1);
        ModFunzioni::EstraiQuesiti();
        QPointer<frmMain> f = new frmMain;
        f->show();
        QTest::keyClick(f, Qt::Key_A);
        QTest::keyClick(f, Qt::Key_B);
        QTest::keyClick(f, Qt::Key_F3);
        const QString file = m_ambiente->cartella.Percorso("a metà.test");
        m_ambiente->registro.file << file;
        f->findChild<QPushButton*>("cmdSalva")->click();
        QCOMPARE(m_ambiente->registro.richiesteFile.size(), 1);
        QCOMPARE(m_ambiente->registro.richiesteFile[0].titolo, QString("Registra sessione"));
        QCOMPARE(m_ambiente->registro.richiesteFile[0].filtro, QString("Test in sospeso (*.test)|*.test|"));
        QVERIFY(m_ambiente->registro.richiesteFile[0].salva);
        const QList<qint32> codici = [&] {
            QList<qint32> c;
            for (const auto& q : *gQuesiti)
                c << q->Codice;
            return c;
        }();
        const QString date = gQuesiti->RisposteDate(), corrette = gQuesiti->RisposteCorrette();
        const QString punteggio = testo(f, "lbContaRisposte");
        QCOMPARE(date.count('0'), 4);

        const QStringList righe = QString::fromLatin1(LeggiFile(file)).split("\r\n");
        QCOMPARE(righe.size(), 7); // six lines, each ended by CR LF
        QCOMPARE(righe[0], QString("tormiquestquiz ZUZIZA SaveFile"));
        QCOMPARE(righe[1].section('|', 1), QString("0|tq_d.bin|0|6|False|True|0|30|1"));
        QCOMPARE(righe[2], QString("4"));
        QString attesi;
        for (qint32 c : codici)
            attesi += QString::number(c) + ';';
        QCOMPARE(righe[3], attesi);
        QCOMPARE(righe[4], date);
        QCOMPARE(righe[5], corrette);
        f->close();
        QTRY_VERIFY(f.isNull());
        chiudiTutto();

        gMinuti = 30;
        carica(file);
        frmMain* ripreso = finestraTest();
        QVERIFY(ripreso);
        QCOMPARE(gMinuti, 0);
        QVERIFY(ripreso->findChild<QLabel*>("lbTempo")->isHidden());
        QList<qint32> dopo;
        for (const auto& q : *gQuesiti)
            dopo << q->Codice;
        QCOMPARE(dopo, codici);
        QCOMPARE(gQuesiti->RisposteDate(), date);
        for (int i = 0; i < 6; ++i) // answered questions keep their letters
            if (date[i] != '0') QCOMPARE(gQuesiti->Item(i + 1)->RispostaCorretta, corrette[i].digitValue());
        QCOMPARE(gRisposteEsatte, gQuesiti->NumRisposteEsatte());
        QCOMPARE(testo(ripreso, "lbNumero").left(12), QString("Quesito n.4 "));
        QCOMPARE(testo(ripreso, "lbContaRisposte"), punteggio);
        QCOMPARE(ModImpostazioni::Leggi("Ordine", "<none>"), QString("<none>")); // the store is not written
    }

    void legacyLayout() {
        gOrdine = 0;
        const QByteArray vecchia =
            sessione({"__tq_dummyZUZIZA SaveFile", "tq_d.bin", "2", "3", "10;8;6;9;7;", "31000", "21212"});
        QVERIFY(ScriviFile(m_ambiente->cartella.Percorso("vecchia.test"), vecchia));
        carica(m_ambiente->cartella.Percorso("vecchia.test"));
        QVERIFY(m_ambiente->registro.messaggi.isEmpty());
        QVERIFY(finestraTest());
        QList<qint32> codici;
        for (const auto& q : *gQuesiti)
            codici << q->Codice;
        QCOMPARE(codici, (QList<qint32>{10, 8, 6, 9, 7}));
        QCOMPARE(gQuesiti->RisposteDate(), QString("31000"));
        QCOMPARE(gIDArgomento, 2);
        QCOMPARE(gDescrizioneArgomento, QString("Due"));
        QVERIFY(gRecordErrors);
        QVERIFY(!gDontMixAnswers);
        QCOMPARE(gPosizioneRipresa, 2);
    }

    void failures_data() {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<int>("icona");
        const QString ok = "tormiquestquiz ZUZIZA SaveFile";
        const QString riga2 = "x|0|tq_d.bin|0|3|False|True|0|0|1";
        const QString inatteso = "Errore inaspettato nel caricamento della sessione: ";
        const int errore = int(ModFinestre::Icona::Errore), avviso = int(ModFinestre::Icona::Avviso);
        QTest::newRow("not a session")
            << sessione({ok + " ", riga2, "1", "1;2;3;", "000", "111"})
            << QString::fromUtf8("Il file selezionato non è una sessione creata con questo programma!")
            << "Attenzione!" << errore;
        QTest::newRow("other bank")
            << sessione({ok, "x|0|tq_l.bin|0|3|False|True|0|0|1", "1", "1;", "0", "1"})
            << QString::fromUtf8("Il file selezionato non è relativo alla lingua straniera selezionata.")
            << "Attenzione!" << avviso;
        QTest::newRow("too few lines")
            << sessione({ok, riga2, "1", "1;2;3;"}) << inatteso + "Input oltre la fine del file."
            << "tormiquestquiz" << errore;
        QTest::newRow("empty file") << QByteArray() << inatteso + "Input oltre la fine del file."
                                    << "tormiquestquiz" << errore;
        QTest::newRow("position not a number")
            << sessione({ok, riga2, "due", "1;2;3;", "000", "111"}) << inatteso + "Tipo non corrispondente."
            << "tormiquestquiz" << errore;
        QTest::newRow("answers not digits")
            << sessione({ok, riga2, "1", "1;2;3;", "0x0", "111"}) << inatteso + "Tipo non corrispondente."
            << "tormiquestquiz" << errore;
        QTest::newRow("a short settings line") << sessione({ok, "x|0|tq_d.bin", "1", "1;", "0", "1"})
                                               << inatteso + "Indice non incluso nell'intervallo."
                                               << "tormiquestquiz" << errore;
    }
    void failures() {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, messaggio);
        QFETCH(QString, titolo);
        QFETCH(int, icona);
        QVERIFY(ScriviFile(m_ambiente->cartella.Percorso("s.test"), contenuto));
        gOrdine = 2;
        gIDArgomento = 1;
        carica(m_ambiente->cartella.Percorso("s.test"));
        QCOMPARE(m_ambiente->registro.Testi(), QStringList{messaggio});
        QCOMPARE(m_ambiente->registro.messaggi[0].titolo, titolo);
        QCOMPARE(int(m_ambiente->registro.messaggi[0].icona), icona);
        QVERIFY(!finestraTest());
        bool avvio = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            avvio = avvio || (qobject_cast<frmStart*>(w) && w->isVisible());
        QVERIFY(avvio);                                    // the start screen stays
        if (titolo == "Attenzione!") QCOMPARE(gOrdine, 2); // settings unchanged
    }

    void codesRepeatedOrMissing() {
        const QByteArray s = sessione({"tormiquestquiz ZUZIZA SaveFile", "x|0|tq_d.bin|2|0|True|False|0|0|1",
                                       "0", "3;3;99;5;", "0000", "1111"});
        QVERIFY(ScriviFile(m_ambiente->cartella.Percorso("s.test"), s));
        carica(m_ambiente->cartella.Percorso("s.test"));
        QVERIFY(m_ambiente->registro.messaggi.isEmpty());
        QVERIFY(finestraTest());
        QCOMPARE(gQuesiti->Count(), 2); // the repeated 3 and the missing 99 are passed over
        QCOMPARE(gQuesiti->Item(1)->Codice, 3);
        QCOMPARE(gQuesiti->Item(2)->Codice, 5);
        QCOMPARE(gPosizioneRipresa, -1); // position 0: starts as a new test
        QVERIFY(gDontMixAnswers);
        QVERIFY(!gRecordErrors);
    }

    // A saved code the new draw no longer holds (here: 7 lost its wrong-mark) shifts nothing: every
    // question keeps its own answer and the test goes on at the question that was on screen.
    void resumeWhenACodeDropsOut() {
        QByteArray rec(10 * 20, '\0');
        for (int codice : {3, 5, 9})
            rec[(codice - 1) * 20 + 16] = 2;
        QVERIFY(ScriviFile(PercorsoProgramma("tq_d.bin.rec"), rec));
        gIDIniziale = 1;
        // Codes 3, 7, 5, 9: 7 answered right (D), 5 answered wrong (A); question 9 (position 4) on screen.
        const QByteArray s = sessione({"tormiquestquiz ZUZIZA SaveFile", "x|0|tq_d.bin|4|0|True|True|0|0|7",
                                       "4", "3;7;5;9;", "0410", "4422"});
        QVERIFY(ScriviFile(m_ambiente->cartella.Percorso("s.test"), s));
        carica(m_ambiente->cartella.Percorso("s.test"));
        QVERIFY(m_ambiente->registro.messaggi.isEmpty());
        frmMain* f = finestraTest();
        QVERIFY(f);
        QCOMPARE(Codici(*gQuesiti), (QList<qint32>{3, 5, 9})); // every code walked, 9 included
        QCOMPARE(gQuesiti->RisposteDate(), QString("010"));
        QCOMPARE(gRisposteEsatte, 0);
        QCOMPARE(gPosizioneRipresa, 2);
        QCOMPARE(gIDIniziale, 7);
        QCOMPARE(testo(f, "lbNumero"), QString("Quesito n.3 su 3 totali - (codice 109)"));
        QCOMPARE(testo(f, "lbContaRisposte"), QString("Risposte esatte: 0 su 2  (0%)"));
    }

    // A session none of whose questions is left opens no test that would end at once.
    void resumeWithNothingLeft() {
        const QByteArray s = sessione(
            {"tormiquestquiz ZUZIZA SaveFile", "x|0|tq_d.bin|4|0|True|True|0|0|1", "1", "3;7;", "00", "44"});
        QVERIFY(ScriviFile(m_ambiente->cartella.Percorso("s.test"), s));
        carica(m_ambiente->cartella.Percorso("s.test")); // no question carries the wrong-mark
        QCOMPARE(m_ambiente->registro.Testi(), QStringList{"Nessun quesito trovato per i filtri impostati!"});
        QCOMPARE(m_ambiente->registro.messaggi[0].titolo, QString("Attenzione!"));
        QVERIFY(!finestraTest());
    }

    // A session saved as "prova" becomes "prova.test", which the load dialog lists, and the load
    // dialog opens in the folder of the last save. A typed extension is kept.
    void savedWithoutExtensionIsFoundAgain() {
        gOrdine = -1;
        gTema = gTemi.Item(1);
        ModFunzioni::EstraiQuesiti();
        QPointer<frmMain> f = new frmMain;
        f->show();
        const QString cartella = m_ambiente->cartella.Percorso("sessioni");
        QVERIFY(QDir().mkpath(cartella));
        m_ambiente->registro.file << cartella + "/prova" << cartella + "/altra.sessione";
        QTest::keyClick(f, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(f, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(QDir(cartella).entryList(QDir::Files), (QStringList{"altra.sessione", "prova.test"}));
        QVERIFY(m_ambiente->registro.messaggi.isEmpty());
        f->close();
        QTRY_VERIFY(f.isNull());
        chiudiTutto();
        auto s = schermata();
        s->findChild<QPushButton*>("cmdCarica")->click(); // cancelled
        QCOMPARE(m_ambiente->registro.richiesteFile.last().cartella, cartella);
    }

    void cancelledDialogsChangeNothing() {
        auto f = schermata();
        f->findChild<QPushButton*>("cmdCarica")->click();
        QCOMPARE(m_ambiente->registro.richiesteFile.size(), 1);
        QCOMPARE(m_ambiente->registro.richiesteFile[0].titolo,
                 QString("Selezionare la sessione da caricare"));
        QVERIFY(!m_ambiente->registro.richiesteFile[0].salva);
        QVERIFY(m_ambiente->registro.messaggi.isEmpty());
        QVERIFY(!f.isNull() && f->isVisible());
    }

    // A file size limit makes every write past a few bytes fail, even for root: a full disk. A session
    // of tens of KB is written in one go that comes back short; a small one fails at the flush.
    void failedSaveKeepsTheEarlierFile_data() {
        QTest::addColumn<int>("quesiti");
        QTest::addColumn<int>("limite");
        QTest::newRow("small session") << 0 << 8;
        QTest::newRow("6000 questions") << 6000 << 4096;
    }
    void failedSaveKeepsTheEarlierFile() {
        QFETCH(int, quesiti);
        QFETCH(int, limite);
        ModFunzioni::EstraiQuesiti();
        if (quesiti > 0) {
            auto lista = std::make_shared<cQuesiti>();
            for (int i = 1; i <= quesiti; ++i)
                lista->Add(i)->RispostaCorretta = 1;
            gQuesiti = lista;
        }
        const QString file = m_ambiente->cartella.Percorso("buona.test");
        QVERIFY(ScriviFile(file, "una sessione buona\r\n"));
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit prima;
        getrlimit(RLIMIT_FSIZE, &prima);
        rlimit ridotto = prima;
        ridotto.rlim_cur = rlim_t(limite);
        setrlimit(RLIMIT_FSIZE, &ridotto);
        cRegistroFinestre registro;
        const bool salvata = ModSessione::SalvaSessione(file, 1);
        setrlimit(RLIMIT_FSIZE, &prima);
        QVERIFY(!salvata);
        QCOMPARE(LeggiFile(file), QByteArray("una sessione buona\r\n"));
        QCOMPARE(registro.messaggi.size(), 1);
        QVERIFY(
            registro.messaggi[0].testo.startsWith("Errore inaspettato nella registrazione della sessione: "));
        QVERIFY(registro.messaggi[0].testo.endsWith("."));
        QCOMPARE(registro.messaggi[0].titolo, QString("tormiquestquiz"));
        QCOMPARE(QDir(m_ambiente->cartella.Percorso(".")).entryList({"*.test*"}, QDir::Files),
                 QStringList{"buona.test"});
    }
};

QTEST_MAIN(TestFinestreSessione)
#include "tst_finestre_sessione.moc"
