// Looking back at a test and trying its mistakes again: the outcome of each question from the history,
// the review window with its filters and detail, the questions a retry asks again, reached from the start
// screen.
#include "aiuti.h"
#include "aiutiui.h"

#include "app/frmstart.h"
#include "bank/cdocumento.h"
#include "bank/cquesiti.h"
#include "common/cartella.h"
#include "compose/estrazione.h"
#include "history/cregistrostoria.h"
#include "history/cstoria.h"
#include "review/modrevisione.h"
#include "session/frmmain.h"
#include "state/modglobal.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

using namespace Aiuti;
using namespace ModGlobal;

namespace {
// 1 topic Uno, B right, an explanation. 2 Uno, A right, a passage. 3 Due, C right, a table. 4 Due, D right,
// a picture. 5 Due, A right. 0 a question that a later bank adds at its head.
QStringList quesito(int n) {
    static const QList<QStringList> q = {
        {"QI:9,1,1,1", "QD:Nuova domanda?", "R1:nuova A", "R2:nuova B", "R3:nuova C", "R4:nuova D"},
        {"QI:1,1,1,2", "QD:Prima domanda?", "HI:Perché la B.", "R1:uno A", "R2:uno B", "R3:uno C",
         "R4:uno D"},
        {"QI:2,1,1,1", "QD:Seconda domanda?", "LE:Un brano da <u>leggere</u>.", "R1:due A", "R2:due B",
         "R3:due C", "R4:due D"},
        {"QI:3,2,2,3", "QD:Quanto vale?",
         "LE:<p>Tabella</p><table border=1><tr><td>x<td>y<tr><td>1<td>2</table>", "R1:tre A", "R2:tre B",
         "R3:tre C", "R4:tre D"},
        {"QI:4,2,1,4", "QD:Che cosa mostra?", "IM:1", "R1:quattro A", "R2:quattro B", "R3:quattro C",
         "R4:quattro D"},
        {"QI:5,2,3,1", "QD:Quinta domanda?", "R1:cinque A", "R2:cinque B", "R3:cinque C", "R4:cinque D"}};
    return q[n];
}

QByteArray banca(const QList<int>& quali = {1, 2, 3, 4, 5}) {
    QStringList r{"AM:Uno", "AM:Due"};
    for (int n : quali)
        r << quesito(n);
    return Banca(r);
}

// The answers of the first test, by position: 'w' wrong, 'r' right, 'p' put off; the test is left with Esc
// on the question after the last when there is one.
constexpr char Errori[] = "wprw";

QTreeWidget* lista(QWidget* f, const char* nome) {
    return f->findChild<QTreeWidget*>(QLatin1String(nome));
}

frmStart* avvio() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmStart*>(w); f && f->isVisible()) return f;
    return nullptr;
}

// Shortcuts (Alt+letter) reach the active window only.
bool attiva(QWidget* w) {
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

QStringList colonna(QTreeWidget* l, int c) {
    QStringList v;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        v << l->topLevelItem(i)->text(c);
    return v;
}
} // namespace

class TestRevisione : public QObject {
    Q_OBJECT

    std::unique_ptr<cAmbienteFinestre> m_ambiente;
    // The letter and text of the answer given and of the correct one at each position of the first test.
    QStringList m_scelte, m_corrette;

    cRegistroFinestre& registro() { return m_ambiente->registro; }

    // A test in the test window on the bank as it is, answered as `esiti` says: its id in the history.
    qint64 svolgi(const QString& esiti) {
        gNomeFile = "tq_d.bin";
        EstraiInOrdine();
        auto storia = std::make_shared<cRegistroStoria>();
        QPointer<frmMain> f = new frmMain(nullptr, storia);
        f->show();
        m_scelte.clear();
        m_corrette.clear();
        const auto lista = gQuesiti;
        for (int i = 0; i < esiti.size(); ++i) {
            const auto q = lista->Item(i + 1);
            const int corretta = q->RispostaCorretta;
            const int lettera = esiti[i] == 'r' ? corretta : esiti[i] == 'w' ? corretta % 4 + 1 : 0;
            const auto voce = [&](int l) {
                return QChar(u'A' + l - 1) + QStringLiteral(")\n") + q->VisualRisposta(l);
            };
            m_scelte << (lettera ? voce(lettera) : QString());
            m_corrette << voce(corretta);
            QTest::keyClick(f, lettera ? Qt::Key(Qt::Key_A + lettera - 1) : Qt::Key_F3);
        }
        if (esiti.size() < lista->Count() || esiti.contains('p')) {
            registro().risposte << ModFinestre::Risposta::Si; // "Vuoi davvero interrompere il test?"
            QTest::keyClick(f, Qt::Key_Escape);
        }
        [&] { QTRY_VERIFY(f.isNull()); }();
        return storia->IdTest();
    }

private slots:
    void init() {
        m_ambiente = std::make_unique<cAmbienteFinestre>(7);
        gDontMixAnswers = false;
        gRecordErrors = true;
        gTema = gTemi.Item(1);
        ScriviFile(PercorsoProgramma("tq_d.bin"), banca());
        gNomeFile = gNomeFileConcorso = "tq_d.bin";
    }
    void cleanup() { m_ambiente.reset(); }

    // The time of an answer as the review says it, rounded to the second.
    void durationWords_data() {
        QTest::addColumn<qint64>("millisecondi");
        QTest::addColumn<QString>("testo");
        QTest::newRow("under half a second") << qint64(499) << "0 secondi";
        QTest::newRow("one second, rounded up") << qint64(500) << "1 secondo";
        QTest::newRow("one second, rounded down") << qint64(1499) << "1 secondo";
        QTest::newRow("two seconds") << qint64(1500) << "2 secondi";
        QTest::newRow("a minute") << qint64(60000) << "60 secondi";
    }
    void durationWords() {
        QFETCH(qint64, millisecondi);
        QFETCH(QString, testo);
        QCOMPARE(ModRevisione::TestoDurata(millisecondi), testo);
    }

    // A question's outcome is its last answer; put off and never answered it is "rinviata"; never reached
    // "non data"; a resumed test's earlier answer has only its letters. Its time is the sum of its events.
    void outcomeOfEachQuestion_data() {
        QTest::addColumn<QString>("eventi"); // esito:letter:milliseconds, "_" for a blank
        QTest::addColumn<int>("data");
        QTest::addColumn<QString>("esito");
        QTest::addColumn<qint64>("millisecondi");
        QTest::addColumn<QString>("filtri"); // E: among the wrong, N: among the not answered
        QTest::newRow("right") << "esatta:2:250" << 2 << "esatta" << qint64(250) << "";
        QTest::newRow("wrong") << "errata:1:300" << 1 << "errata" << qint64(300) << "E";
        QTest::newRow("put off, then wrong")
            << "rinviata:0:100 errata:3:300" << 3 << "errata" << qint64(400) << "E";
        QTest::newRow("put off, then right")
            << "rinviata:0:100 esatta:2:50" << 2 << "esatta" << qint64(150) << "";
        QTest::newRow("put off twice")
            << "rinviata:0:100 rinviata:0:50" << 0 << "rinviata" << qint64(150) << "N";
        QTest::newRow("never reached") << "" << 0 << "non data" << qint64(-1) << "N";
        QTest::newRow("an exam's blank") << "non_data:0:800" << 0 << "non data" << qint64(800) << "N";
        QTest::newRow("resumed, right before") << "" << 2 << "esatta" << qint64(-1) << "";
        QTest::newRow("resumed, wrong before") << "" << 4 << "errata" << qint64(-1) << "E";
        QTest::newRow("time unknown") << "esatta:2:-1" << 2 << "esatta" << qint64(-1) << "";
    }
    void outcomeOfEachQuestion() {
        QFETCH(QString, eventi);
        QFETCH(int, data);
        QFETCH(QString, esito);
        QFETCH(qint64, millisecondi);
        QFETCH(QString, filtri);
        cStoria storia(PercorsoProgramma("prova.storia.db"));
        QVERIFY(storia.Aperta());
        cStoria::cTest t;
        t.banca = "tq_d.bin";
        t.inizio = QDateTime::currentDateTime();
        t.modo = "allenamento";
        // A neighbour with its own answer shows that events go to their own question only.
        const qint32 dataIniziale = eventi.isEmpty() ? data : 0;
        const qint64 id =
            storia.NuovoTest(t, {{1, 7, "k1", 1, 2, dataIniziale, {}}, {2, 8, "k2", 1, 1, 0, {}}});
        QVERIFY(id > 0);
        for (const QString& e : eventi.split(' ', Qt::SkipEmptyParts)) {
            const QStringList p = e.split(':');
            cStoria::cRisposta r;
            r.test = id;
            r.posizione = 1;
            r.codice = 7;
            r.chiave = "k1";
            r.data = p[1].toInt();
            r.corretta = 2;
            r.esito = QString(p[0]).replace('_', ' ');
            r.millisecondi = p[2].toLongLong();
            r.ora = QDateTime::currentDateTime();
            QVERIFY(storia.Registra(r, 0, 0, 2));
        }
        cStoria::cRisposta altra{id, 2, 8, "k2", 1, 1, 1, "esatta", 5000, QDateTime::currentDateTime()};
        QVERIFY(storia.Registra(altra, 0, 0, 2));

        const QList<ModRevisione::cVoce> voci = ModRevisione::Voci(storia, id, nullptr);
        QCOMPARE(voci.size(), 2);
        QCOMPARE(voci[0].esito, esito);
        QCOMPARE(voci[0].data, data);
        QCOMPARE(voci[0].millisecondi, millisecondi);
        QVERIFY(!voci[0].quesito);
        QCOMPARE(voci[0].descrizioneArgomento, QString("Argomento 1"));
        QCOMPARE(voci[1].esito, QString("esatta"));
        QCOMPARE(voci[1].millisecondi, qint64(5000));
        using ModRevisione::Filtro;
        QCOMPARE(ModRevisione::Passa(voci[0], Filtro::Errati), filtri.contains('E'));
        QCOMPARE(ModRevisione::Passa(voci[0], Filtro::NonDati), filtri.contains('N'));
        QVERIFY(ModRevisione::Passa(voci[0], Filtro::Tutti));
        QCOMPARE(ModRevisione::DaRipetere(voci).size(), esito == "esatta" ? 0 : 1);
    }

    // The review of an interrupted test with shuffled answers: a row per question, the filters, and each
    // question in full with the given and the correct answer named, in the order the test showed them.
    void reviewWindow() {
        QVERIFY(QDir().mkpath(PercorsoProgramma("img")));
        QImage figura(8, 8, QImage::Format_RGB32);
        figura.fill(Qt::red);
        QVERIFY(figura.save(PercorsoProgramma("img/dom4.gif"), "PNG"));
        const qint64 id = svolgi(Errori);
        QVERIFY(id > 0);

        registro().dialoghi.clear();
        QStringList righe, dettagli, html;
        registro().suDialogo = [&](QDialog& d) {
            QCOMPARE(d.objectName(), QString("frmRevisione"));
            QCOMPARE(d.windowTitle(), QString("Revisione del test"));
            QTreeWidget* l = lista(&d, "lvQuesiti");
            auto* dettaglio = d.findChild<QTextBrowser*>("txtDettaglio");
            QVERIFY(l && dettaglio && d.focusWidget() == l);
            QVERIFY(d.findChild<QLabel*>("lbTest")->text().startsWith("Allenamento del "));
            QVERIFY(d.findChild<QLabel*>("lbTest")->text().contains(
                "(interrotto)\n5 quesiti - esatte: 1, errate: 2, senza risposta: 2"));
            righe << colonna(l, 0).join(',') + '|' + colonna(l, 4).join(',');
            for (int i = 0; i < l->topLevelItemCount(); ++i) {
                QTest::keyClick(l, i == 0 ? Qt::Key_Home : Qt::Key_Down);
                dettagli << dettaglio->toPlainText();
                html << dettaglio->toHtml();
            }
            QCOMPARE(l->topLevelItem(0)->text(1), QString("Uno"));
            QCOMPARE(l->topLevelItem(1)->text(2), QString("nessuna"));
            QVERIFY(attiva(&d));
            QTest::keyClick(&d, Qt::Key_E, Qt::AltModifier);
            QTRY_VERIFY(
                d.findChild<QRadioButton*>("rbErrati")->isChecked()); // a mnemonic clicks a moment later
            righe << colonna(l, 0).join(',') + '|' + colonna(l, 4).join(',');
            QTest::keyClick(&d, Qt::Key_N, Qt::AltModifier);
            QTRY_VERIFY(d.findChild<QRadioButton*>("rbNonDati")->isChecked());
            righe << colonna(l, 0).join(',') + '|' + colonna(l, 4).join(',');
            QCOMPARE(d.findChild<QRadioButton*>("rbNonDati")->text(), QString("&Non risposti (2)"));
            QTest::keyClick(&d, Qt::Key_T, Qt::AltModifier);
            QTRY_VERIFY(d.findChild<QRadioButton*>("rbTutti")->isChecked());
            righe << colonna(l, 0).join(',');
            QCOMPARE(d.findChild<QPushButton*>("cmdRipeti")->text(), QString("&Ripeti gli errori (4)"));
            // The picture of question 4 is in the document.
            QTest::keyClick(l, Qt::Key_Home);
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(l, Qt::Key_Down);
            QVERIFY(!dettaglio->document()
                         ->resource(QTextDocument::ImageResource, QUrl("tq-immagine-4"))
                         .isNull());
            QVERIFY(dettaglio->document()->toHtml().contains("<img src=\"tq-immagine-4\""));
            // "Stampa..." writes the review (no printer here: a PDF the user names).
            registro().file << PercorsoProgramma("revisione");
            d.findChild<QPushButton*>("cmdStampa")->click();
            QVERIFY(QFileInfo(PercorsoProgramma("revisione.pdf")).size() > 0);
        };
        QVERIFY(!ModRevisione::Rivedi(nullptr, id)); // closed with Esc
        QCOMPARE(registro().dialoghi.size(), 1);
        QCOMPARE(righe, (QStringList{"1,2,3,4,5|errata,rinviata,esatta,errata,non data", "1,4|errata,errata",
                                     "2,5|rinviata,non data", "1,2,3,4,5"}));
        QCOMPARE(dettagli.size(), 5);
        // Question 1: the wrong answer given and the right one, named; the explanation.
        QVERIFY2(dettagli[0].contains("Quesito n. 1 - Uno\nEsito: errata"), qPrintable(dettagli[0]));
        QVERIFY(dettagli[0].contains("Prima domanda?"));
        QVERIFY2(dettagli[0].contains(m_scelte[0] + " (la tua risposta)"), qPrintable(dettagli[0]));
        QVERIFY(dettagli[0].contains(m_corrette[0] + " (risposta corretta)"));
        QVERIFY(dettagli[0].contains("Spiegazione\nPerché la B."));
        QCOMPARE(dettagli[0].count("(la tua risposta)"), 1);
        // Question 2: put off, its passage.
        QVERIFY(dettagli[1].contains("Esito: rinviata"));
        QVERIFY(dettagli[1].contains("Nessuna risposta data."));
        QVERIFY(dettagli[1].contains("Brano\nUn brano da leggere."));
        QVERIFY2(html[1].contains("text-decoration: underline;\">leggere</span>."), qPrintable(html[1]));
        QVERIFY(dettagli[1].contains(m_corrette[1] + " (risposta corretta)"));
        // Question 3: right, its table as a table.
        QVERIFY(dettagli[2].contains(m_scelte[2] + " (la tua risposta, risposta corretta)"));
        QVERIFY(dettagli[2].contains("Tabella"));
        QVERIFY2(QRegularExpression("x\\s+y\\s+1\\s+2").match(dettagli[2]).hasMatch(),
                 qPrintable(dettagli[2]));
        QVERIFY(dettagli[4].contains("Esito: non data"));
    }

    // A retry asks again the wrong and unanswered questions of the test, in its order, found in the bank as
    // it is now by their identity; the user hears of what cannot be retried.
    void retryContent_data() {
        QTest::addColumn<QString>("esiti");
        QTest::addColumn<QList<int>>("bancaDopo");
        QTest::addColumn<QList<qint32>>("codici");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("same bank") << Errori << QList<int>{1, 2, 3, 4, 5} << QList<qint32>{1, 2, 4, 5} << "";
        QTest::newRow("a question added at the head")
            << Errori << QList<int>{0, 1, 2, 3, 4, 5} << QList<qint32>{2, 3, 5, 6} << "";
        QTest::newRow("question 4 gone, 5 takes its code")
            << Errori << QList<int>{1, 2, 3, 5} << QList<qint32>{1, 2, 4}
            << "Un quesito da ripetere non è più nella banca dati e non viene riproposto.";
        QTest::newRow("nothing wrong")
            << "rrrrr" << QList<int>{1, 2, 3, 4, 5} << QList<qint32>{}
            << "Nel test scelto non ci sono risposte errate né quesiti senza risposta: "
               "non c'è niente da ripetere.";
        QTest::newRow("none left in the bank") << Errori << QList<int>{3} << QList<qint32>{}
                                               << "I quesiti da ripetere non sono più nella banca dati.";
    }
    void retryContent() {
        QFETCH(QString, esiti);
        QFETCH(QList<int>, bancaDopo);
        QFETCH(QList<qint32>, codici);
        QFETCH(QString, messaggio);
        const qint64 id = svolgi(esiti);
        QVERIFY(id > 0);
        ScriviFile(PercorsoProgramma("tq_d.bin"), banca(bancaDopo));
        gDontMixAnswers = true;
        registro().messaggi.clear();
        const QByteArray logPrima = LeggiFile(PercorsoProgramma("tq_d.log"));
        QCOMPARE(ModRevisione::PreparaRipetizione(id), !codici.isEmpty());
        QCOMPARE(registro().Testi(), messaggio.isEmpty() ? QStringList() : QStringList{messaggio});
        if (codici.isEmpty()) {
            QVERIFY(!gQuesiti && !gDocumento && !gRecordBase);
            QCOMPARE(LeggiFile(PercorsoProgramma("tq_d.log")), logPrima);
            return;
        }
        QCOMPARE(Codici(*gQuesiti), codici);
        for (const auto& q : *gQuesiti)
            QCOMPARE(q->RispostaData, 0);
        QVERIFY(gDocumento && gRecordBase && gRecordBase->Initialized());
        QCOMPARE(gQuesiti->Item(1)->VisualRisposta(2), QString("uno B")); // the bank's order, as asked
        // The draw's log line, as a test drawn from the start screen writes it.
        const QString log =
            QString::fromLatin1(LeggiFile(PercorsoProgramma("tq_d.log")).mid(logPrima.size()));
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^DOM:[^|]+\\|0\\|tq_d\\.bin\\|-1\\|%1\\|True\\|True\\|0\\|0\\|\\d+"
                                    "\\r\\n$")
                         .arg(codici.size()))
                     .match(log)
                     .hasMatch(),
                 qPrintable(log));
    }

    // A store written before it kept the order of the answers: the review shows the bank's order, marks
    // the correct answer, and says the given one can no longer be placed.
    void reviewWithoutTheOrderOfTheTest() {
        const qint64 id = svolgi(Errori);
        {
            QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "vecchio");
            c.setDatabaseName(PercorsoProgramma("tq_d.storia.db"));
            QVERIFY(c.open());
            QVERIFY(QSqlQuery(c).exec("ALTER TABLE quesito DROP COLUMN risposte"));
        }
        QSqlDatabase::removeDatabase("vecchio");
        QStringList dettagli;
        registro().suDialogo = [&](QDialog& d) {
            QTreeWidget* l = lista(&d, "lvQuesiti");
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(l, i == 0 ? Qt::Key_Home : Qt::Key_Down);
                dettagli << d.findChild<QTextBrowser*>("txtDettaglio")->toPlainText();
            }
        };
        ModRevisione::Rivedi(nullptr, id);
        QCOMPARE(dettagli.size(), 3);
        QVERIFY(dettagli[0].contains("A)\nuno A\nB)\nuno B (risposta corretta)"));
        QVERIFY2(dettagli[0].contains("La tua risposta era la "), qPrintable(dettagli[0]));
        QVERIFY(dettagli[2].contains("C)\ntre C (la tua risposta, risposta corretta)"));
    }

    // From the start screen: the list of tests, the review of one, and its retry in the test window, a
    // new test of the history that names the one it retries; when it ends the start screen offers its review.
    void historyReviewAndRetryFromTheStartScreen() {
        QPointer<frmStart> s = frmStart::Mostra();
        QTest::qWait(0);
        auto* rivedi = s->findChild<QPushButton*>("cmdRivedi");
        QTest::mouseClick(rivedi, Qt::LeftButton);
        QCOMPARE(registro().Testi(),
                 (QStringList{"Non ci sono ancora test svolti con questa banca dati: i test "
                              "conclusi o interrotti da ora in poi saranno elencati qui."}));
        delete s;

        const qint64 id = svolgi(Errori);
        s = frmStart::Mostra();
        QTest::qWait(0);
        QStringList visti;
        registro().suDialogo = [&](QDialog& d) {
            visti << d.objectName();
            if (d.objectName() == "frmStorico") {
                QTreeWidget* l = lista(&d, "lvTest");
                QCOMPARE(l->topLevelItemCount(), 1);
                QCOMPARE(l->topLevelItem(0)->text(1), QString("Allenamento"));
                QCOMPARE(l->topLevelItem(0)->text(7), QString("interrotto"));
                QCOMPARE(colonna(l, 3) + colonna(l, 4) + colonna(l, 5) + colonna(l, 6),
                         (QStringList{"5", "1", "2", "2"}));
                QTest::keyClick(l, Qt::Key_Return); // "Rivedi", the default button
            } else if (d.objectName() == "frmRevisione") {
                QTest::mouseClick(d.findChild<QPushButton*>("cmdRipeti"), Qt::LeftButton);
                QTRY_VERIFY(!d.isVisible());
            }
        };
        QTest::mouseClick(s->findChild<QPushButton*>("cmdRivedi"), Qt::LeftButton);
        QCOMPARE(visti, (QStringList{"frmStorico", "frmRevisione"}));
        QTRY_VERIFY(s.isNull());
        frmMain* test = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<frmMain*>(w)) test = m;
        QVERIFY(test);
        QCOMPARE(Codici(test->Test().Quesiti()), (QList<qint32>{1, 2, 4, 5}));
        for (int i = 1; i <= 4; ++i)
            QTest::keyClick(test, Qt::Key(Qt::Key_A + gQuesiti->Item(i)->RispostaCorretta - 1));
        QTRY_VERIFY((s = avvio()));
        auto* ultimo = s->findChild<QPushButton*>("cmdRivediUltimo");
        QTRY_VERIFY(ultimo->isVisible());
        // Tab goes down the screen: from the colours to the button under them, then to the test's start.
        QVERIFY(attiva(s));
        s->findChild<QComboBox*>("cbTema")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ultimo);
        QTest::keyClick(ultimo, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s->findChild<QPushButton*>("cmdInizia"));
        cStoria storia(PercorsoProgramma("tq_d.storia.db"));
        const auto tutti = storia.Test();
        QCOMPARE(tutti.size(), 2);
        QCOMPARE(tutti[0].origine, id);
        QCOMPARE(tutti[0].quesiti, 4);
        QCOMPARE(tutti[0].esatte, 4);
        QVERIFY(tutti[0].fine.isValid());
    }
};

QTEST_MAIN(TestRevisione)
#include "tst_revisione.moc"
