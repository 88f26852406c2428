// The exam simulation: the scoring rule, the quotas and the draw, the stored profile, the profile dialog,
// the exam window and its result, what an exam writes (as a test with the same answers would), and an exam
// the program died in, resumed.
#include "aiuti.h"
#include "aiutiui.h"

#include "app/frmstart.h"
#include "bank/cdocumento.h"
#include "bank/cquesiti.h"
#include "common/cartella.h"
#include "common/orologio.h"
#include "compose/estrazione.h"
#include "exam/esame.h"
#include "exam/frmesame.h"
#include "history/cstoria.h"
#include "session/frmmain.h"
#include "session/modsessione.h"
#include "state/impostazioni.h"
#include "state/modglobal.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

using namespace Aiuti;
using namespace ModGlobal;
using ModEsame::cEsame;
using ModEsame::cProfilo;

namespace {
// Topic k has dimensioni[k] valid questions, "T<k> Q<n>", right answer 1 + n % 4; each topic also has an
// annulled question and one without a correct answer, which no exam asks.
QByteArray banca(const QList<int>& dimensioni) {
    QStringList r;
    for (int t = 1; t <= dimensioni.size(); ++t)
        r << QStringLiteral("AM:Argomento %1").arg(t);
    int gazzetta = 0;
    const auto quesito = [&](int t, int n, int difficolta, int corretta) {
        r << QStringLiteral("QI:%1,%2,%3,%4").arg(++gazzetta).arg(t).arg(difficolta).arg(corretta)
          << QStringLiteral("QD:T%1 Q%2?").arg(t).arg(n);
        for (int l = 1; l <= 4; ++l)
            r << QStringLiteral("R%1:T%2 Q%3 risposta %1").arg(l).arg(t).arg(n);
    };
    for (int t = 1; t <= dimensioni.size(); ++t) {
        quesito(t, 0, 9, 1);
        for (int n = 1; n <= dimensioni[t - 1]; ++n)
            quesito(t, n, 1, 1 + n % 4);
        quesito(t, 99, 1, 0);
    }
    return Banca(r);
}

QString testo(QWidget* f, const char* nome) {
    auto* l = f->findChild<QLabel*>(QLatin1String(nome));
    return l ? l->text() : QStringLiteral("<%1 missing>").arg(QLatin1String(nome));
}

template <typename T> T* figlio(QWidget* f, const QString& nome) {
    return f->findChild<T*>(nome);
}

// A check that fails inside the exam window returns with the window open: the Esc that follows then leaves
// it ("Sì") instead of waiting for ever.
struct cUscita {
    QDialog& d;
    cRegistroFinestre& r;
    ~cUscita() {
        if (d.isVisible()) r.risposte.prepend(ModFinestre::Risposta::Si);
    }
};

QStringList colonna(QTreeWidget* l, int c) {
    QStringList v;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        v << l->topLevelItem(i)->text(c);
    return v;
}

// The answer lines of the log without their date: "code|1" or "code|0".
QStringList risposteNelLog() {
    QStringList v;
    for (const QString& riga : QString::fromLatin1(LeggiFile(PercorsoProgramma("tq_d.log"))).split("\r\n"))
        if (riga.startsWith("DOM:") && riga.count('|') == 2) v << riga.section('|', 1);
    return v;
}

} // namespace

class TestEsame : public QObject {
    Q_OBJECT

    std::unique_ptr<cAmbienteFinestre> m_ambiente;

    cRegistroFinestre& registro() { return m_ambiente->registro; }

    // The letter (1-4) at `posizione` of the exam on screen: right or wrong.
    static int lettera(QDialog& d, int posizione, bool esatta) {
        const auto q = static_cast<frmEsame&>(d).Esame().Quesiti().Item(posizione);
        return esatta ? q->RispostaCorretta : q->RispostaCorretta % 4 + 1;
    }
    static void premi(QDialog& d, int lettera) { QTest::keyClick(&d, Qt::Key(Qt::Key_A + lettera - 1)); }

    // The start screen, its exam button pressed; `su` drives each window the exam opens.
    void esameDallAvvio(const std::function<void(QDialog&)>& su) {
        QPointer<frmStart> s = frmStart::Mostra();
        QTest::qWait(0);
        registro().suDialogo = su;
        QTest::mouseClick(s->findChild<QPushButton*>("cmdEsame"), Qt::LeftButton);
        registro().suDialogo = nullptr;
    }

private slots:
    void init() {
        m_ambiente = std::make_unique<cAmbienteFinestre>(11);
        gTema = gTemi.Item(1);
        gNomeFile = gNomeFileConcorso = "tq_d.bin";
    }
    void cleanup() { m_ambiente.reset(); }

    // Largest remainder over the topics' valid questions; ties to the larger topic, then the earlier.
    void quotas_data() {
        QTest::addColumn<QList<qint32>>("disponibili");
        QTest::addColumn<int>("totale");
        QTest::addColumn<QList<qint32>>("quote");
        QTest::newRow("exact shares") << QList<qint32>{10, 20, 30} << 6 << QList<qint32>{1, 2, 3};
        QTest::newRow("equal remainders: the earlier")
            << QList<qint32>{5, 5, 5} << 7 << QList<qint32>{3, 2, 2};
        QTest::newRow("equal remainders: the larger")
            << QList<qint32>{1, 2, 7} << 5 << QList<qint32>{0, 1, 4};
        QTest::newRow("more than the bank has") << QList<qint32>{3, 4} << 10 << QList<qint32>{3, 4};
        QTest::newRow("a topic without questions") << QList<qint32>{0, 10, 10} << 5 << QList<qint32>{0, 3, 2};
        QTest::newRow("none asked") << QList<qint32>{5, 5} << 0 << QList<qint32>{0, 0};
        QTest::newRow("an empty bank") << QList<qint32>{0, 0} << 5 << QList<qint32>{0, 0};
        QTest::newRow("eight topics, 30 in all") << QList<qint32>{112, 110, 115, 108, 120, 111, 109, 111}
                                                 << 30 << QList<qint32>{4, 4, 4, 3, 4, 4, 3, 4};
    }
    void quotas() {
        QFETCH(QList<qint32>, disponibili);
        QFETCH(int, totale);
        QFETCH(QList<qint32>, quote);
        QCOMPARE(ModEsame::Quote(disponibili, totale), quote);
    }

    // The score with the profile's marks; passed at or above the pass mark; a time-out hand-in scores the
    // answers given, the rest blank.
    void scoring_data() {
        QTest::addColumn<QString>("risposte");    // per question: r right, w wrong, - blank
        QTest::addColumn<QList<double>>("punti"); // right, wrong, blank, pass mark
        QTest::addColumn<bool>("scaduto");
        QTest::addColumn<double>("punteggio");
        QTest::addColumn<bool>("superato");
        const QList<double> predefiniti{1, -0.25, 0, 21};
        const auto n = [](int r, int w, int b) {
            return QString(r, 'r') + QString(w, 'w') + QString(b, '-');
        };
        QTest::newRow("all right") << n(30, 0, 0) << predefiniti << false << 30.0 << true;
        QTest::newRow("all wrong") << n(0, 30, 0) << predefiniti << false << -7.5 << false;
        QTest::newRow("all blank") << n(0, 0, 30) << predefiniti << false << 0.0 << false;
        QTest::newRow("at the pass mark") << n(21, 0, 9) << predefiniti << false << 21.0 << true;
        QTest::newRow("one wrong below it") << n(21, 1, 8) << predefiniti << false << 20.75 << false;
        QTest::newRow("blanks cost, at the mark")
            << n(25, 0, 5) << QList<double>{1, -0.25, -0.1, 24.5} << false << 24.5 << true;
        QTest::newRow("blanks cost, below")
            << n(24, 1, 5) << QList<double>{1, -0.25, -0.1, 24.5} << false << 23.25 << false;
        QTest::newRow("own marks") << n(22, 6, 2) << QList<double>{3, -1, 0, 60} << false << 60.0 << true;
        QTest::newRow("wrong answers mixed in")
            << "rwrw" + n(26, 0, 0) << predefiniti << false << 27.5 << true;
        QTest::newRow("time-out hand-in") << n(10, 2, 18) << predefiniti << true << 9.5 << false;
    }
    void scoring() {
        QFETCH(QString, risposte);
        QFETCH(QList<double>, punti);
        QFETCH(bool, scaduto);
        QFETCH(double, punteggio);
        QFETCH(bool, superato);
        cArgomenti argomenti;
        argomenti.Add("Primo");
        argomenti.Add("Secondo");
        auto lista = std::make_shared<cQuesiti>();
        for (int i = 1; i <= risposte.size(); ++i) {
            const auto q = lista->Add(i);
            q->RispostaCorretta = 1 + i % 4;
            q->SetArgomento(argomenti.Item(i <= 15 ? 1 : 2));
        }
        cProfilo p;
        p.quote = {15, 15};
        p.esatta = punti[0];
        p.errata = punti[1];
        p.nonData = punti[2];
        p.soglia = punti[3];
        cEsame esame(lista, p);
        esame.Avvia();
        for (int i = 1; i <= risposte.size(); ++i) {
            esame.Vai(i);
            const int c = lista->Item(i)->RispostaCorretta;
            if (risposte[i - 1] != '-') esame.Rispondi(risposte[i - 1] == 'r' ? c : c % 4 + 1);
        }
        const ModEsame::cRisultato r = esame.Consegna(nullptr, scaduto);
        QCOMPARE(r.punteggio, punteggio);
        QCOMPARE(r.superato, superato);
        QCOMPARE(r.scaduto, scaduto);
        QCOMPARE(r.esatte, int(risposte.count('r')));
        QCOMPARE(r.errate, int(risposte.count('w')));
        QCOMPARE(r.nonDate, int(risposte.count('-')));
        QCOMPARE(r.massimo, 30 * punti[0]);
        QCOMPARE(r.perArgomento.size(), 2);
        QCOMPARE(r.perArgomento[0].descrizione, QString("Primo"));
        QCOMPARE(r.perArgomento[0].quesiti + r.perArgomento[1].quesiti, 30);
        QCOMPARE(r.perArgomento[0].punteggio + r.perArgomento[1].punteggio, punteggio);
        QVERIFY(r.millisecondiUsati >= 0 && r.millisecondiUsati <= 30 * 60000);
    }

    // Each topic gives its quota, or all its valid questions when it has fewer, drawn at random and never
    // an annulled or broken one; topic after topic; answers shuffled as the profile says; the statistics
    // are opened as a draw opens them and left as they were.
    void draw_data() {
        QTest::addColumn<QList<qint32>>("quote");
        QTest::addColumn<bool>("mescola");
        QTest::addColumn<QList<qint32>>("attesi");
        QTest::newRow("quotas met, shuffled") << QList<qint32>{3, 2, 1} << true << QList<qint32>{3, 2, 1};
        QTest::newRow("a topic short, in order") << QList<qint32>{2, 9, 1} << false << QList<qint32>{2, 4, 1};
        QTest::newRow("a topic left out") << QList<qint32>{0, 4, 2} << true << QList<qint32>{0, 4, 2};
    }
    void draw() {
        QFETCH(QList<qint32>, quote);
        QFETCH(bool, mescola);
        QFETCH(QList<qint32>, attesi);
        ScriviFile(PercorsoProgramma("tq_d.bin"), banca({8, 4, 6}));
        cProfilo p;
        p.quote = quote;
        p.mescola = mescola;
        const auto esame = ModEsame::Estrai(p);
        QCOMPARE(gQuesiti, esame);
        QList<qint32> perArgomento(3, 0);
        qint32 ultimo = 0;
        bool mescolate = false;
        QSet<qint32> visti;
        for (const auto& q : *esame) {
            const qint32 a = q->Argomento()->Codice;
            QVERIFY(a >= ultimo); // topic after topic
            ultimo = a;
            ++perArgomento[a - 1];
            QVERIFY(q->Difficolta != 9 && q->RispostaCorretta >= 1);
            QCOMPARE(q->RispostaData, 0);
            QVERIFY(!visti.contains(q->Codice));
            visti.insert(q->Codice);
            const QString n = q->VisualDescrizione().section(' ', 1).chopped(1); // "Q3"
            const int corretta = 1 + n.mid(1).toInt() % 4;
            QVERIFY(
                q->VisualRisposta(q->RispostaCorretta).endsWith(QStringLiteral("risposta %1").arg(corretta)));
            mescolate = mescolate || q->RispostaCorretta != corretta;
        }
        QCOMPARE(perArgomento, attesi);
        QCOMPARE(mescolate, mescola);
        QCOMPARE(gNumero, esame->Count());
        QCOMPARE(LeggiFile(PercorsoProgramma("tq_d.bin.rec")), QByteArray(24 * 20, '\0'));
    }

    // The profile is stored per competition; a stored value that cannot be used gives way to its default,
    // and to that one only.
    void profileStored_data() {
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("atteso"); // the profile read back, as quotas|minutes|marks|pass|shuffle
        const QString predefinito = "14,7,9|30|1|-0.25|0|21|1";
        QTest::newRow("nothing stored") << ""
                                        << "" << predefinito;
        QTest::newRow("minutes not a number") << "EsameD_Minuti"
                                              << "trenta" << predefinito;
        QTest::newRow("minutes zero") << "EsameD_Minuti"
                                      << "0" << predefinito;
        QTest::newRow("minutes") << "EsameD_Minuti"
                                 << "45"
                                 << "14,7,9|45|1|-0.25|0|21|1";
        QTest::newRow("quotas of another bank") << "EsameD_Quote"
                                                << "1,2" << predefinito;
        QTest::newRow("quotas all zero") << "EsameD_Quote"
                                         << "0,0,0" << predefinito;
        QTest::newRow("quotas negative") << "EsameD_Quote"
                                         << "5,-1,5" << predefinito;
        QTest::newRow("quotas") << "EsameD_Quote"
                                << "5,0,5"
                                << "5,0,5|10|1|-0.25|0|7|1";
        QTest::newRow("right mark negative") << "EsameD_PuntiEsatta"
                                             << "-1" << predefinito;
        QTest::newRow("wrong mark with a comma") << "EsameD_PuntiErrata"
                                                 << "-0,5"
                                                 << "14,7,9|30|1|-0.5|0|21|1";
        QTest::newRow("pass mark garbage") << "EsameD_Soglia"
                                           << "21 punti" << predefinito;
        QTest::newRow("shuffle garbage") << "EsameD_Mescola"
                                         << "forse" << predefinito;
        QTest::newRow("in order") << "EsameD_Mescola"
                                  << "False"
                                  << "14,7,9|30|1|-0.25|0|21|0";
        QTest::newRow("another competition's") << "EsameL_Minuti"
                                               << "10" << predefinito;
    }
    void profileStored() {
        QFETCH(QString, chiave);
        QFETCH(QString, valore);
        QFETCH(QString, atteso);
        const QList<qint32> disponibili{140, 70, 90};
        if (!chiave.isEmpty()) ModImpostazioni::Scrivi(chiave, valore);
        const auto testo = [](const cProfilo& p) {
            QStringList q;
            for (qint32 n : p.quote)
                q << QString::number(n);
            return QStringList{q.join(','),
                               QString::number(p.minuti),
                               QString::number(p.esatta),
                               QString::number(p.errata),
                               QString::number(p.nonData),
                               QString::number(p.soglia),
                               p.mescola ? "1" : "0"}
                .join('|');
        };
        // "quotas" row: without a time and a pass mark stored, a minute a question and 21/30 of its maximum.
        const cProfilo letto = ModEsame::Leggi(disponibili, "D");
        QCOMPARE(testo(letto), atteso);
        // Written and read back whole; the other competition keeps its own defaults (40 questions).
        cProfilo p = letto;
        p.nonData = -0.1;
        p.soglia = 19.5;
        ModEsame::Scrivi(p, "D");
        QCOMPARE(ModEsame::Leggi(disponibili, "D"), p);
        QCOMPARE(testo(ModEsame::Leggi(disponibili, "L")), chiave.startsWith("EsameL")
                                                               ? QString("19,9,12|10|1|-0.25|0|28|1")
                                                               : QString("19,9,12|40|1|-0.25|0|28|1"));
    }

    // From the start screen: the profile dialog (its shortages said, its defaults restored, the total shared
    // out, the time and pass mark following), the exam answered by keys, the hand-in asked, the result with
    // its table per topic, its review; what it wrote: the statistics, the log and the history.
    void examFromTheStartScreen() {
        ScriviFile(PercorsoProgramma("tq_d.bin"), banca({6, 3, 2}));
        QStringList finestre, testiProfilo, testiEsame, righeRevisione;
        QString autosalvataggio;
        QList<int> date;
        esameDallAvvio([&](QDialog& d) {
            finestre << d.objectName();
            if (d.objectName() == "frmProfiloEsame") {
                QCOMPARE(d.windowTitle(), QString("Simulazione d'esame - profilo"));
                auto* quota2 = figlio<QSpinBox>(&d, "spQuota2");
                QCOMPARE(figlio<QSpinBox>(&d, "spTotale")->value(), 11); // all there are, fewer than 30
                QCOMPARE(figlio<QSpinBox>(&d, "spMinuti")->value(), 11);
                QCOMPARE(figlio<QDoubleSpinBox>(&d, "spSoglia")->value(), 7.7);
                QVERIFY(!figlio<QLabel>(&d, "lbAvviso")->isVisibleTo(&d));
                quota2->setValue(5);
                testiProfilo << testo(&d, "lbDisponibili2") << testo(&d, "lbAvviso")
                             << QString::number(figlio<QSpinBox>(&d, "spTotale")->value());
                QVERIFY(figlio<QLabel>(&d, "lbAvviso")->isVisibleTo(&d));
                QTest::mouseClick(figlio<QPushButton>(&d, "cmdRipristina"), Qt::LeftButton);
                QCOMPARE(quota2->value(), 3);
                // The total shared out; the time and the pass mark at their defaults follow it.
                auto* totale = figlio<QSpinBox>(&d, "spTotale");
                totale->setFocus();
                totale->selectAll();
                QTest::keyClicks(totale, "5");
                testiProfilo << QString("%1,%2,%3")
                                    .arg(figlio<QSpinBox>(&d, "spQuota1")->value())
                                    .arg(quota2->value())
                                    .arg(figlio<QSpinBox>(&d, "spQuota3")->value())
                             << QString::number(figlio<QSpinBox>(&d, "spMinuti")->value())
                             << QString::number(figlio<QDoubleSpinBox>(&d, "spSoglia")->value())
                             << testo(&d, "lbMassimo");
                QTest::keyClick(totale, Qt::Key_Return); // "Inizia l'esame"
            } else if (d.objectName() == "frmEsame") {
                const cUscita uscita{d, registro()};
                testiEsame << testo(&d, "lbNumero") << testo(&d, "lbRisposte") << testo(&d, "lbTempo");
                premi(d, lettera(d, 1, true));
                testiEsame << figlio<QPushButton>(&d, "cmdQuesito1")->text();
                QTest::keyClick(&d, Qt::Key_PageDown);
                // Answered, a cell is coloured behind its number and letter; unanswered it stays pale.
                const auto sfondo = [&](const char* nome) {
                    return figlio<QPushButton>(&d, nome)->grab().toImage().pixelColor(5, 4).name();
                };
                QCOMPARE(sfondo("cmdQuesito1"), QString("#b9d6f7"));
                QCOMPARE(sfondo("cmdQuesito5"), QString("#f4f4f4"));
                premi(d, lettera(d, 2, false));
                QTest::keyClick(&d, Qt::Key_PageDown);
                premi(d, 1);
                QTest::keyClick(&d, Qt::Key_Backspace); // seen, left blank
                QTest::keyClick(&d, Qt::Key_PageDown);
                premi(d, lettera(d, 4, false));
                premi(d, lettera(d, 4, true)); // changed before the hand-in
                QTest::keyClick(&d, Qt::Key_PageUp);
                testiEsame << testo(&d, "lbNumero") << testo(&d, "lbRisposte")
                           << QString::number(figlio<QRadioButton>(&d, "rbRispostaA")->isChecked());
                autosalvataggio = QString::fromLatin1(LeggiFile(ModSessione::PercorsoAutomatico()));
                for (int i = 1; i <= 5; ++i)
                    date << static_cast<frmEsame&>(d).Esame().Quesiti().Item(i)->RispostaData;
                QCOMPARE(registro().messaggi.size(), 0); // nothing right or wrong is shown
                registro().risposte << ModFinestre::Risposta::Si;
                QTest::keyClick(&d, Qt::Key_Return, Qt::ControlModifier);
            } else if (d.objectName() == "frmRisultatoEsame") {
                QCOMPARE(d.windowTitle(), QString("Risultato dell'esame"));
                testiEsame << testo(&d, "lbEsito") << testo(&d, "lbPunteggio") << testo(&d, "lbConteggi");
                QVERIFY(testo(&d, "lbTempo").startsWith("Tempo impiegato: 00:00:"));
                QVERIFY(testo(&d, "lbTempo").endsWith(" su 00:05:00"));
                auto* l = figlio<QTreeWidget>(&d, "lvArgomenti");
                testiEsame << colonna(l, 0).join(',') << colonna(l, 5).join(',');
                // Reached with the keyboard, the table shows where it is: its first row is selected.
                QVERIFY(l->currentItem() == l->topLevelItem(0) && l->currentItem()->isSelected());
                QTest::mouseClick(figlio<QPushButton>(&d, "cmdRivedi"), Qt::LeftButton);
            } else if (d.objectName() == "frmRevisione") {
                righeRevisione = colonna(figlio<QTreeWidget>(&d, "lvQuesiti"), 4);
            }
        });
        QCOMPARE(finestre, (QStringList{"frmProfiloEsame", "frmEsame", "frmRisultatoEsame", "frmRevisione"}));
        QCOMPARE(testiProfilo,
                 (QStringList{"3: ne saranno proposti solo 3",
                              "Un argomento ha meno quesiti validi di quelli richiesti: li propone "
                              "tutti, e l'esame avrà 11 quesiti invece di 13.",
                              "13", "3,1,1", "5", "3.5", "punti su un massimo di 5"}));
        QCOMPARE(
            testiEsame,
            (QStringList{"Quesito 1 di 5", "Risposte date: 0 di 5", "Tempo residuo: 00:05:00",
                         "1 " + QString(QChar(u'A' + date[0] - 1)), "Quesito 3 di 5", "Risposte date: 3 di 5",
                         "0", "Esame non superato", "Punteggio: 1,75 su 5 (soglia di superamento: 3,5)",
                         "5 quesiti - esatte: 2, errate: 1, senza risposta: 2",
                         "Argomento 1,Argomento 2,Argomento 3,Totale", "0,75,1,0,1,75"}));
        QCOMPARE(righeRevisione, (QStringList{"esatta", "errata", "non data", "esatta", "non data"}));
        QCOMPARE(registro().Testi(),
                 (QStringList{"2 quesiti su 5 sono ancora senza risposta.\r\n\r\nConsegnare l'esame? Dopo la "
                              "consegna le risposte non si possono più cambiare."}));
        QCOMPARE(registro().messaggi[0].predefinito, ModFinestre::Risposta::No);

        // The profile chosen is remembered for this competition.
        QCOMPARE(ModImpostazioni::Leggi("EsameD_Quote"), QString("3,1,1"));
        QCOMPARE(ModImpostazioni::Leggi("EsameD_Minuti"), QString("5"));
        // The autosave of the running exam: the session's six lines, the exam's and its history row's; gone
        // after the hand-in.
        const QStringList righe = autosalvataggio.split("\r\n");
        QCOMPARE(righe.size(), 15);
        QVERIFY(righe[13].startsWith("tormiquestquiz STORIA "));
        QCOMPARE(righe[6], QString("tormiquestquiz ESAME 1"));
        QCOMPARE(righe[7], QString("3,1,1|5|1|-0.25|0|3.5|True"));
        QCOMPARE(righe[10], QString("11110"));
        QVERIFY(!QFile::exists(ModSessione::PercorsoAutomatico()));

        // Statistics and log as a test with these answers leaves them; the wrong answer marked wrong.
        cStoria storia(PercorsoProgramma("tq_d.storia.db"));
        const auto test = storia.Test();
        QCOMPARE(test.size(), 1);
        QCOMPARE(test[0].modo, QString("esame"));
        QCOMPARE(test[0].punteggio, std::optional<double>(1.75));
        QCOMPARE(test[0].superato, std::optional<bool>(false));
        QCOMPARE(test[0].limiteMinuti, 5);
        QCOMPARE(QList<qint32>({test[0].esatte, test[0].errate, test[0].nonDate}), (QList<qint32>{2, 1, 2}));
        QVERIFY(test[0].fine.isValid());
        // Every answer and change as it was given, the blank left at the hand-in last: by question, the last.
        QMap<qint32, QString> ultimi;
        QMap<qint32, qint32> perPosizione;
        QStringList righeStoria;
        for (const auto& r : storia.Risposte(test[0].id)) {
            ultimi[r.posizione] = r.esito;
            perPosizione[r.posizione] = r.codice;
            righeStoria << QString::number(r.posizione);
        }
        QCOMPARE(righeStoria, (QStringList{"1", "2", "3", "3", "4", "4", "5"}));
        QCOMPARE(ultimi.values(), (QStringList{"esatta", "errata", "non data", "esatta", "non data"}));
        const QList<qint32> codici = perPosizione.values();
        const QList<QList<qint32>> attesi{
            {1, 0, 1, 0, 0}, {1, 0, 0, 1, 2}, {1, 0, 0, 0, 0}, {1, 0, 1, 0, 0}, {0, 0, 0, 0, 0}};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(Record(PercorsoProgramma("tq_d.bin.rec"), codici[i]), attesi[i]);
        QCOMPARE(risposteNelLog(),
                 (QStringList{QString("%1|1").arg(codici[0]), QString("%1|0").arg(codici[1]),
                              QString("%1|1").arg(codici[3])}));
    }

    // An exam writes the statistics and the log exactly as the test window does for the same answers, with
    // and without "Registra le risposte errate".
    void recordsAsATest_data() {
        QTest::addColumn<bool>("registraErrori");
        QTest::newRow("wrong answers recorded") << true;
        QTest::newRow("wrong answers not recorded") << false;
    }
    void recordsAsATest() {
        QFETCH(bool, registraErrori);
        ScriviFile(PercorsoProgramma("tq_d.bin"), banca({5, 4}));
        // The exam: questions 1-4 answered right, wrong, wrong, right; 5 seen and left blank; 6-9 not seen.
        gRecordErrors = registraErrori;
        cProfilo p;
        p.quote = {5, 4};
        p.mescola = false;
        cEsame* esame = new cEsame(ModEsame::Estrai(p), p);
        const QString esiti = "rwwr";
        QList<qint32> codici, lettere;
        {
            frmEsame finestra{std::unique_ptr<cEsame>(esame)};
            registro().suDialogo = [&](QDialog& d) {
                const cUscita uscita{d, registro()};
                for (int i = 1; i <= 5; ++i) {
                    if (i <= esiti.size()) premi(d, lettera(d, i, esiti[i - 1] == 'r'));
                    if (i < 5) QTest::keyClick(&d, Qt::Key_PageDown);
                }
                registro().risposte << ModFinestre::Risposta::Si;
                QTest::mouseClick(figlio<QPushButton>(&d, "cmdConsegna"), Qt::LeftButton);
            };
            ModFinestre::EseguiDialogo(finestra);
            registro().suDialogo = nullptr;
            QVERIFY(finestra.Risultato());
            for (const auto& q : esame->Quesiti()) {
                codici << q->Codice;
                lettere << q->RispostaData;
            }
        }
        const QByteArray recEsame = LeggiFile(PercorsoProgramma("tq_d.bin.rec"));
        const QStringList logEsame = risposteNelLog();
        QCOMPARE(logEsame.size(), 4);

        // The same questions in the same order in the test window, the same letters, left on the fifth.
        QFile::remove(PercorsoProgramma("tq_d.bin.rec"));
        QFile::remove(PercorsoProgramma("tq_d.log"));
        gDontMixAnswers = true;
        EstraiInOrdine();
        auto lista = std::make_shared<cQuesiti>();
        for (qint32 c : codici)
            lista->AddObject(gQuesiti->ItemByCodice(c));
        gQuesiti = lista;
        QPointer<frmMain> test = new frmMain;
        test->show();
        for (int i = 0; i < esiti.size(); ++i)
            QTest::keyClick(test, Qt::Key(Qt::Key_A + lettere[i] - 1));
        registro().risposte << ModFinestre::Risposta::Si;
        QTest::keyClick(test, Qt::Key_Escape);
        QTRY_VERIFY(test.isNull());
        QCOMPARE(LeggiFile(PercorsoProgramma("tq_d.bin.rec")), recEsame);
        QCOMPARE(risposteNelLog(), logEsame);
    }

    // Each answer and each change reaches the history when it is given, the exam's row marked as running;
    // the hand-in adds the blanks and the result.
    void answersReachTheHistoryWhenGiven() {
        ScriviFile(PercorsoProgramma("tq_d.bin"), banca({5, 4}));
        cProfilo p;
        p.quote = {5, 4};
        p.mescola = false;
        cEsame* esame = new cEsame(ModEsame::Estrai(p), p);
        const QString db = PercorsoProgramma("tq_d.storia.db");
        QStringList durante;
        frmEsame finestra{std::unique_ptr<cEsame>(esame)};
        registro().suDialogo = [&](QDialog& d) {
            const cUscita uscita{d, registro()};
            premi(d, lettera(d, 1, true));
            {
                cStoria s(db);
                const auto t = s.Test();
                durante << QString::number(t.size());
                if (t.size() == 1)
                    durante << t[0].modo << QString::number(t[0].inCorso)
                            << QString::number(t[0].fine.isValid())
                            << QString::number(s.Risposte(t[0].id).size());
            }
            premi(d, lettera(d, 1, false)); // changed
            durante << QString::number(cStoria(db).Risposte().size());
            registro().risposte << ModFinestre::Risposta::Si;
            QTest::mouseClick(figlio<QPushButton>(&d, "cmdConsegna"), Qt::LeftButton);
        };
        ModFinestre::EseguiDialogo(finestra);
        registro().suDialogo = nullptr;
        QCOMPARE(durante, (QStringList{"1", "esame", "1", "0", "1", "2"}));
        QVERIFY(finestra.Risultato());
        cStoria s(db);
        const auto t = s.Test();
        QCOMPARE(t.size(), 1);
        QVERIFY(t[0].fine.isValid() && !t[0].inCorso && t[0].punteggio);
        QCOMPARE(*t[0].punteggio, finestra.Risultato()->punteggio);
        QCOMPARE(QList<int>({t[0].esatte, t[0].errate, t[0].nonDate}), QList<int>({0, 1, 8}));
        QStringList esiti;
        for (const auto& r : s.Risposte(t[0].id))
            esiti << QStringLiteral("%1%2").arg(r.posizione).arg(r.esito);
        QCOMPARE(esiti.mid(0, 3), (QStringList{"1esatta", "1errata", "2non data"}));
        QCOMPARE(esiti.size(), 10);
    }

    // The time left and the question on screen reach the autosave within a few seconds, answers or not.
    void clockAndQuestionSavedOften() {
        ScriviFile(PercorsoProgramma("tq_d.bin"), banca({5, 4}));
        cOrologio::Imposta(QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
        cProfilo p;
        p.quote = {5, 4};
        p.mescola = false;
        cEsame* esame = new cEsame(ModEsame::Estrai(p), p);
        QStringList stati;
        const auto stato = [] {
            return QString::fromLatin1(LeggiFile(ModSessione::PercorsoAutomatico()))
                .split("\r\n")
                .value(8)
                .section('|', 0, 1);
        };
        frmEsame finestra{std::unique_ptr<cEsame>(esame)};
        registro().suDialogo = [&](QDialog& d) {
            const cUscita uscita{d, registro()};
            QTest::keyClick(&d, Qt::Key_PageDown);
            QTest::keyClick(&d, Qt::Key_PageDown);
            stati << stato();
            cOrologio::Avanza(5000);
            QTest::qWait(600); // the countdown ticks
            stati << stato();
            registro().risposte << ModFinestre::Risposta::Si;
            QTest::keyClick(&d, Qt::Key_Escape);
        };
        ModFinestre::EseguiDialogo(finestra);
        registro().suDialogo = nullptr;
        cOrologio::Ripristina();
        QCOMPARE(stati, (QStringList{"1800000|3", "1795000|3"}));
    }

    // An exam the program died in: offered back when the start screen opens and resumed as an exam, with its
    // answers on the letters they had, the question and the time left; one whose time ran out is handed in
    // at once; one whose exam lines are damaged comes back as a normal test. Leaving an exam writes nothing.
    void resumed_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("resumed") << "ripreso";
        QTest::newRow("time ran out meanwhile") << "scaduto";
        QTest::newRow("exam lines damaged") << "guasto";
    }
    void resumed() {
        QFETCH(QString, caso);
        ScriviFile(PercorsoProgramma("tq_d.bin"), banca({4, 4}));
        QString salvato;
        QStringList scelte, letti;
        QList<int> date;
        esameDallAvvio([&](QDialog& d) {
            if (d.objectName() == "frmProfiloEsame") {
                figlio<QSpinBox>(&d, "spTotale")->setValue(6);
                QTest::mouseClick(figlio<QPushButton>(&d, "cmdInizia"), Qt::LeftButton);
            } else if (d.objectName() == "frmEsame") {
                const cUscita uscita{d, registro()};
                const auto& esame = static_cast<frmEsame&>(d).Esame();
                premi(d, 2);
                QTest::keyClick(&d, Qt::Key_End);
                premi(d, 3);
                for (int i : {1, 6})
                    scelte << esame.Quesiti().Item(i)->VisualRisposta(esame.Quesiti().Item(i)->RispostaData);
                QTest::keyClick(&d, Qt::Key_Home);
                salvato = QString::fromLatin1(LeggiFile(ModSessione::PercorsoAutomatico()));
                // Esc asks; "No" keeps the exam, "Sì" leaves it.
                QTest::keyClick(&d, Qt::Key_Escape);
                QVERIFY(d.isVisible());
                registro().risposte << ModFinestre::Risposta::Si;
                QTest::keyClick(&d, Qt::Key_Escape);
            }
        });
        QCOMPARE(
            registro().Testi(),
            (QStringList(2, "Interrompere l'esame senza consegnarlo?\r\n\r\nLe risposte date non saranno "
                            "valutate né registrate.")));
        QVERIFY(!QFile::exists(ModSessione::PercorsoAutomatico()));
        QCOMPARE(LeggiFile(PercorsoProgramma("tq_d.bin.rec")), QByteArray(12 * 20, '\0'));
        QVERIFY(risposteNelLog().isEmpty());
        QCOMPARE(cStoria(PercorsoProgramma("tq_d.storia.db")).Test().size(), 0);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmStart*>(w)) delete w;

        // The program "died" with the exam on screen: its autosave is back.
        QStringList righe = salvato.split("\r\n");
        QCOMPARE(righe.size(), 15); // with the line of its history row
        QVERIFY(righe[13].startsWith("tormiquestquiz STORIA "));
        QCOMPARE(righe[8].section('|', 1, 1), QString("1")); // the question on screen when it "died"
        if (caso == "scaduto") righe[8] = "0|" + righe[8].section('|', 1);
        if (caso == "guasto") righe[7] = "sei quesiti";
        QVERIFY(ScriviFile(ModSessione::PercorsoAutomatico(), righe.join("\r\n").toLatin1()));
        registro().messaggi.clear();
        registro().risposte << ModFinestre::Risposta::Si; // "Vuoi riprenderlo?"
        QString tempo;
        registro().suDialogo = [&](QDialog& d) {
            if (d.objectName() == "frmEsame") {
                const cUscita uscita{d, registro()};
                const auto& esame = static_cast<frmEsame&>(d).Esame();
                letti << testo(&d, "lbNumero");
                for (int i : {1, 6})
                    letti << esame.Quesiti().Item(i)->VisualRisposta(esame.Quesiti().Item(i)->RispostaData);
                letti << QString::number(figlio<QRadioButton>(&d, "rbRispostaB")->isChecked());
                // Saved again with the exam's own questions.
                premi(d, 1);
                const QStringList ancora =
                    QString::fromLatin1(LeggiFile(ModSessione::PercorsoAutomatico())).split("\r\n");
                QCOMPARE(ancora.value(3).count(';'), 6);
                QCOMPARE(ancora.value(3), salvato.split("\r\n").value(3));
                tempo = testo(&d, "lbTempo");
                registro().risposte << ModFinestre::Risposta::Si;
                QTest::keyClick(&d, Qt::Key_Return, Qt::ControlModifier);
            } else if (d.objectName() == "frmRisultatoEsame") {
                letti << testo(&d, "lbConteggi") << testo(&d, "lbTempo").section(" - ", 1);
            }
        };
        QPointer<frmStart> s = frmStart::Mostra();
        if (caso == "guasto") {
            QTRY_VERIFY(s.isNull()); // the test window took its place
            QCOMPARE(registro().Testi().mid(0, 2),
                     (QStringList{
                         "Il programma si è chiuso durante un esame. Vuoi riprenderlo da dove era rimasto?",
                         "L'esame interrotto non può essere ripreso come esame (il profilo d'esame non è "
                         "leggibile): le sue risposte sono riprese in un test normale."}));
            QCOMPARE(gQuesiti->Count(), 6);
            QCOMPARE(gQuesiti->NumRisposteEsatte() + 0, gRisposteEsatte);
            QCOMPARE(gQuesiti->RisposteDate().count('0'), 4);
            return;
        }
        QTRY_VERIFY(letti.size() >= 6);
        QCOMPARE(letti.mid(0, 4), (QStringList{"Quesito 1 di 6", scelte[0], scelte[1], "1"}));
        const QStringList fine = registro().Testi();
        QVERIFY2(letti[4].startsWith("6 quesiti - esatte: ") && letti[4].endsWith(", senza risposta: 4"),
                 qPrintable(letti[4]));
        QCOMPARE(letti.size(), 6);
        if (caso == "scaduto") {
            QCOMPARE(letti[5], QString("consegnato allo scadere del tempo"));
            QVERIFY(fine.contains("Il tempo è scaduto: l'esame è stato consegnato automaticamente."));
        } else {
            QVERIFY2(tempo > "Tempo residuo: 00:05:00" && tempo <= "Tempo residuo: 00:06:00",
                     qPrintable(tempo));
            QCOMPARE(letti[5], QString());
            QVERIFY(!fine.join('\n').contains("scadut"));
        }
        QVERIFY(!QFile::exists(ModSessione::PercorsoAutomatico()));
        cStoria storia(PercorsoProgramma("tq_d.storia.db"));
        const auto test = storia.Test();
        QCOMPARE(test.size(), 1);
        QCOMPARE(test[0].modo, QString("esame"));
        QCOMPARE(test[0].quesiti, 6);
        QCOMPARE(test[0].esatte + test[0].errate, 2);
        QCOMPARE(test[0].inizio.toString(Qt::ISODate),
                 QDateTime::fromString(righe[8].section('|', 2), Qt::ISODateWithMs)
                     .toLocalTime()
                     .toString(Qt::ISODate));
    }
};

QTEST_MAIN(TestEsame)
#include "tst_esame.moc"
