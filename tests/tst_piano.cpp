// Toward an exam date: the plan (days, today's new questions and reviews aimed at the date, the order
// "Piano di oggi"), the score to expect from memory (mean, spread, pass probability, answering rule),
// the exam date of a competition, and `tqbanca piano`. Fixture days are in January, clear of any change
// of summer time; the clock is set, so the dates are exact.
#include "aiuti.h"
#include "aiutiui.h"

#include "app/frmstart.h"
#include "bank/aggiornamento.h"
#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "common/orologio.h"
#include "exam/esame.h"
#include "exam/frmesame.h"
#include "exam/previsioneesame.h"
#include "history/cstoria.h"
#include "memory/pianoesame.h"
#include "memory/previsione.h"
#include "progress/frmprogressi.h"
#include "state/dataesame.h"
#include "state/impostazioni.h"
#include "state/modglobal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>
#include <random>

using namespace Aiuti;
using namespace ModGlobal;
using ModPrevisione::cRegole;

namespace {

// Twenty questions in two topics of ten, five answers each; question 10 is annulled. Question n's right
// answer reads "giusta n".
QByteArray bancaProva() {
    QStringList r{"NR:5", "AM:Primo", "AM:Secondo"};
    for (int n = 1; n <= 20; ++n) {
        const int corretta = 1 + n % 5;
        r << QStringLiteral("QI:%1,%2,%3,%4").arg(n).arg(n <= 10 ? 1 : 2).arg(n == 10 ? 9 : 1).arg(corretta)
          << QStringLiteral("QD:Domanda %1?").arg(n);
        for (int k = 1; k <= 5; ++k)
            r << QStringLiteral("R%1:").arg(k) + (k == corretta
                                                      ? QStringLiteral("giusta %1").arg(n)
                                                      : QStringLiteral("errata %1 %2").arg(n).arg(k));
    }
    return Banca(r);
}

QDateTime alle(int giornoGennaio, int ora) {
    return QDateTime(QDate(2025, 1, giornoGennaio), QTime(ora, 0));
}

struct cEvento {
    qint32 codice;
    const char* esito;
    QDateTime ora;
};

// Questions 1-5 answered right on 10 January (long due by the 20th), 6 for the first time on the
// morning of the 20th.
QList<cEvento> storiaProva() {
    QList<cEvento> v;
    for (int c = 1; c <= 5; ++c)
        v << cEvento{c, "esatta", alle(10, 10)};
    v << cEvento{6, "esatta", alle(20, 8)};
    return v;
}

// One test of that mode holding the answers, on the questions of the bank in use.
qint64 scriviTest(const QList<cEvento>& eventi, const QString& modo = "allenamento") {
    cDocumento d;
    d.LoadFromText(PercorsoProgramma(gNomeFile));
    cStoria s(cStoria::PercorsoPer(gNomeFile));
    cStoria::cTest t;
    t.banca = gNomeFile;
    t.inizio = eventi.isEmpty() ? alle(1, 9) : eventi[0].ora;
    t.modo = modo;
    const qint64 id = s.NuovoTest(t, {});
    if (id == 0) return 0;
    for (const cEvento& e : eventi) {
        const auto q = d.Quesiti()->ItemByCodice(e.codice);
        cStoria::cRisposta r;
        r.test = id;
        r.posizione = e.codice;
        r.codice = e.codice;
        r.chiave = ChiaveQuesito(*q);
        r.argomento = q->Argomento()->Codice;
        r.corretta = q->RispostaCorretta;
        r.esito = QString::fromLatin1(e.esito);
        r.data = r.esito == "esatta" ? r.corretta : r.esito == "errata" ? 1 + r.corretta % 5 : 0;
        r.millisecondi = 5000;
        r.ora = e.ora;
        if (!s.Registra(r, 0, 0, 0)) return 0;
    }
    return id;
}

void preparaBanca() {
    ScriviFile(PercorsoProgramma("tq_d.bin"), bancaProva());
    gNomeFile = "tq_d.bin";
}

QList<double> uguali(int n, double p) {
    return QList<double>(n, p);
}

} // namespace

// The exam tab is filled when first shown.
void mostraEsame(frmProgressi& f) {
    auto* schede = f.findChild<QTabWidget*>("tabProgressi");
    for (int i = 0; i < schede->count(); ++i)
        if (schede->tabText(i) == QLatin1String("E&same")) schede->setCurrentIndex(i);
}

class TestPiano : public QObject {
    Q_OBJECT

    std::unique_ptr<cAmbienteFinestre> m_ambiente;

    cEseguito tqbanca(const QStringList& argomenti) {
        return Esegui(Programma("tqbanca"), argomenti, QString(), 0,
                      {"XDG_CONFIG_HOME=" + PercorsoProgramma("config")});
    }

private slots:
    void init() {
        m_ambiente = std::make_unique<cAmbienteFinestre>(7);
        cOrologio::Imposta(alle(20, 12));
    }
    void cleanup() {
        m_ambiente.reset();
        cOrologio::Ripristina();
    }

    // --- the score to expect ---

    void probabilitaEPareggio_data() {
        QTest::addColumn<double>("recupero");
        QTest::addColumn<int>("risposte");
        QTest::addColumn<double>("esatta");
        QTest::addColumn<double>("errata");
        QTest::addColumn<double>("nonData");
        QTest::addColumn<double>("probabilita");
        QTest::addColumn<double>("pareggio");
        QTest::newRow("mai visto, 5 risposte") << -1.0 << 5 << 1.0 << -0.25 << 0.0 << 0.2 << 0.2;
        QTest::newRow("ricordato del tutto") << 1.0 << 5 << 1.0 << -0.25 << 0.0 << 1.0 << 0.2;
        QTest::newRow("metà, 4 risposte, -1") << 0.5 << 4 << 1.0 << -1.0 << 0.0 << 0.625 << 0.5;
        QTest::newRow("errore senza costo") << 0.3 << 5 << 1.0 << 0.0 << 0.0 << 0.44 << 0.0;
        QTest::newRow("bianco penalizzato") << 0.0 << 3 << 3.0 << -1.0 << -1.0 << 1.0 / 3 << 0.0;
        QTest::newRow("bianco premiato") << 0.0 << 5 << 1.0 << 0.0 << 0.5 << 0.2 << 0.5;
    }
    void probabilitaEPareggio() {
        QFETCH(double, recupero);
        QFETCH(int, risposte);
        QFETCH(double, esatta);
        QFETCH(double, errata);
        QFETCH(double, nonData);
        QFETCH(double, probabilita);
        QFETCH(double, pareggio);
        QVERIFY(qAbs(ModPrevisione::ProbabilitaEsatta(recupero, risposte) - probabilita) < 1e-12);
        cRegole r;
        r.esatta = esatta;
        r.errata = errata;
        r.nonData = nonData;
        QVERIFY(qAbs(ModPrevisione::Pareggio(r) - pareggio) < 1e-12);
    }

    // Knowing everything gives nearly the maximum and a sure pass; knowing nothing gives what blind
    // guessing gives (nothing, where guessing does not pay) and no pass.
    void estremi_data() {
        QTest::addColumn<double>("recupero");
        QTest::addColumn<double>("errata");
        QTest::addColumn<double>("atteso");
        QTest::addColumn<double>("deviazione");
        QTest::addColumn<double>("superamento");
        // 30 questions, 2 topics of 50, pass mark 21, five answers.
        QTest::newRow("tutto ricordato")
            << 0.99 << -0.25 << 29.7 << std::sqrt(30 * 0.992 * 0.008) * 1.25 << 1.0;
        QTest::newRow("niente, errore -0,25") << -1.0 << -0.25 << 0.0 << 0.0 << 0.0;
        QTest::newRow("niente, errore -1") << -1.0 << -1.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("niente, errore senza costo") << -1.0 << 0.0 << 6.0 << std::sqrt(30 * 0.16) << 0.0;
    }
    void estremi() {
        QFETCH(double, recupero);
        QFETCH(double, errata);
        QFETCH(double, atteso);
        QFETCH(double, deviazione);
        QFETCH(double, superamento);
        cRegole r;
        r.quote = {15, 15};
        r.errata = errata;
        const double p = ModPrevisione::ProbabilitaEsatta(recupero, 5);
        const auto v = ModPrevisione::Prevedi({uguali(50, p), uguali(50, p)}, r);
        QCOMPARE(v.quesiti, 30);
        QCOMPARE(v.massimo, 30.0);
        QVERIFY2(qAbs(v.atteso - atteso) < 1e-9, qPrintable(QString::number(v.atteso)));
        QVERIFY2(qAbs(v.deviazione - deviazione) < 1e-9, qPrintable(QString::number(v.deviazione)));
        QCOMPARE(v.superamento, superamento);
    }

    // A small exam worked out by hand: topic 1 draws 2 of {known, known, unknown, unknown}, topic 2 asks
    // for 3 but has 1 (known). Passing at 3 needs both known ones of topic 1: 1 draw in C(4,2) = 6.
    void piccoloEsame() {
        cRegole r;
        r.quote = {2, 3};
        r.soglia = 3;
        const auto v = ModPrevisione::Prevedi({{1, 1, 0, 0}, {1}}, r);
        QCOMPARE(v.quesiti, 3);
        QCOMPARE(v.massimo, 3.0);
        QVERIFY(qAbs(v.atteso - 2.0) < 1e-12);
        // Variance of topic 1's sum: 2 * 1/4 * (4 - 2) / (4 - 1).
        QVERIFY(qAbs(v.deviazione - std::sqrt(1.0 / 3)) < 1e-12);
        QVERIFY2(qAbs(v.superamento - 1.0 / 6) < 0.01, qPrintable(QString::number(v.superamento)));
        QCOMPARE(v.perArgomento.size(), 2);
        QCOMPARE(v.perArgomento[0].quesiti, 2);
        QCOMPARE(v.perArgomento[0].Persi(), 1.0);
        QCOMPARE(v.perArgomento[1].quesiti, 1);
        QCOMPARE(v.perArgomento[1].Persi(), 0.0);
    }

    // Remembering more never lowers the expected score nor the pass probability.
    void piuRicordatoNonPeggio() {
        std::mt19937 g(11);
        std::uniform_real_distribution<double> u(0, 1);
        cRegole r;
        r.quote = {10, 10, 10};
        r.soglia = 15;
        QList<QList<double>> p(3);
        for (auto& t : p)
            for (int i = 0; i < 40; ++i)
                t << ModPrevisione::ProbabilitaEsatta(u(g) < 0.3 ? -1 : u(g), 5);
        auto prima = ModPrevisione::Prevedi(p, r);
        for (int giro = 0; giro < 6; ++giro) {
            for (auto& t : p)
                for (double& x : t)
                    if (u(g) < 0.2) x = std::min(1.0, x + u(g) * (1 - x));
            const auto dopo = ModPrevisione::Prevedi(p, r);
            QVERIFY(dopo.atteso >= prima.atteso - 1e-12);
            QVERIFY2(dopo.superamento >= prima.superamento,
                     qPrintable(QString("%1 < %2").arg(dopo.superamento).arg(prima.superamento)));
            prima = dopo;
        }
        QVERIFY(prima.superamento > 0 && prima.superamento < 1);
    }

    void regola_data() {
        QTest::addColumn<double>("errata");
        QTest::addColumn<double>("nonData");
        QTest::addColumn<int>("risposte");
        QTest::addColumn<QString>("testo");
        QTest::newRow("+1/-0,25/0, 5")
            << -0.25 << 0.0 << 5
            << "Rispondi quando la probabilità di rispondere giusto supera il 20%, "
               "altrimenti lascia in bianco. Tirare a indovinare tra 5 risposte non fa "
               "guadagnare né perdere nulla in media.";
        QTest::newRow("+1/-0,25/0, 4")
            << -0.25 << 0.0 << 4
            << "Rispondi quando la probabilità di rispondere giusto supera il 20%, "
               "altrimenti lascia in bianco. Tirare a indovinare tra 4 risposte "
               "conviene: in media fa guadagnare 0,0625 punti a quesito.";
        QTest::newRow("+1/-1/0, 4") << -1.0 << 0.0 << 4
                                    << "Rispondi quando la probabilità di rispondere giusto supera il 50%, "
                                       "altrimenti lascia in bianco. Tirare a indovinare tra 4 risposte non "
                                       "conviene: in media fa perdere 0,5 punti a quesito.";
        QTest::newRow("+1/0/0") << 0.0 << 0.0 << 5
                                << "Conviene rispondere sempre: una risposta sbagliata non costa più di una "
                                   "lasciata in bianco.";
    }
    void regola() {
        QFETCH(double, errata);
        QFETCH(double, nonData);
        QFETCH(int, risposte);
        QFETCH(QString, testo);
        cRegole r;
        r.errata = errata;
        r.nonData = nonData;
        QCOMPARE(ModPrevisione::TestoRegola(r, risposte), testo);
    }

    // --- the plan ---

    void quotaNuovi_data() {
        QTest::addColumn<int>("nonVisti");
        QTest::addColumn<int>("vistiOggi");
        QTest::addColumn<int>("giorni");
        QTest::addColumn<int>("quota");
        QTest::newRow("30 giorni: 23 per i nuovi") << 230 << 0 << 30 << 10;
        QTest::newRow("arrotondata in su") << 231 << 0 << 30 << 11;
        QTest::newRow("già studiati oggi") << 230 << 4 << 30 << 6;
        QTest::newRow("oltre la quota") << 230 << 12 << 30 << 0;
        QTest::newRow("8 giorni: solo oggi") << 15 << 0 << 8 << 15;
        QTest::newRow("ultima settimana: i giorni prima dell'esame") << 14 << 0 << 7 << 2;
        QTest::newRow("vigilia") << 5 << 0 << 1 << 5;
        QTest::newRow("giorno dell'esame") << 5 << 0 << 0 << 0;
        QTest::newRow("tutto visto") << 0 << 0 << 30 << 0;
    }
    void quotaNuovi() {
        QFETCH(int, nonVisti);
        QFETCH(int, vistiOggi);
        QFETCH(int, giorni);
        QFETCH(int, quota);
        QCOMPARE(ModPianoEsame::QuotaNuovi(nonVisti, vistiOggi, giorni), quota);
    }

    // On the clock's day: 10 days left, 3 of them before the last week; 19 valid questions, 6 seen (one
    // today), so 14 unseen this morning make 5 a day, 4 still to meet; questions 1-5 are due.
    void pianoDellaBanca() {
        preparaBanca();
        QVERIFY(scriviTest(storiaProva()));
        const auto o = ModPianoEsame::CalcolaBanca(cOrologio::Oggi(), QDate(2025, 1, 30));
        QVERIFY(o.attivo);
        QCOMPARE(o.giorni, 10);
        QCOMPARE(o.validi, 19);
        QCOMPARE(o.visti, 6);
        QCOMPARE(o.nuovi, 4);
        QCOMPARE(o.ripassi, 5);
        QCOMPARE(o.ritmo, 6.0 / 14);
        QCOMPARE(o.coperturaPrevista, (6 + 6.0 / 14 * 10) / 19);
        QCOMPARE(ModPianoEsame::Riga(o), QString("Esame tra 10 giorni - oggi: 4 nuovi, 5 da ripassare"));
        for (const auto& [giorni, testo] : {std::pair{1, "Esame tra 1 giorno - oggi: 4 nuovi, 5 da ripassare"},
                                            std::pair{0, "Esame oggi - oggi: 4 nuovi, 5 da ripassare"}}) {
            auto vicino = o;
            vicino.giorni = giorni;
            QCOMPARE(ModPianoEsame::Riga(vicino), QString(testo));
        }

        QCOMPARE(ModPianoEsame::CalcolaBanca(cOrologio::Oggi(), QDate(2025, 1, 20)).giorni, 0);
        // After the exam the plan has ended.
        const auto finito = ModPianoEsame::CalcolaBanca(cOrologio::Oggi(), QDate(2025, 1, 19));
        QVERIFY(!finito.attivo);
        QCOMPARE(ModPianoEsame::Riga(finito), QString());
    }

    // Question 6, first right on the 20th at 8:00 (stability 2.3065 days), falls due on the 22nd. An exam
    // on the 22nd brings that review forward to its eve; one later leaves it where it is.
    void ripassiMiratiAllaData_data() {
        QTest::addColumn<QDate>("giorno");
        QTest::addColumn<QDate>("esame");
        QTest::addColumn<bool>("dovuto");
        QTest::newRow("vigilia dell'esame") << QDate(2025, 1, 21) << QDate(2025, 1, 22) << true;
        QTest::newRow("esame dopo la scadenza") << QDate(2025, 1, 21) << QDate(2025, 1, 23) << false;
        QTest::newRow("non ancora la vigilia") << QDate(2025, 1, 20) << QDate(2025, 1, 22) << false;
        QTest::newRow("scadenza normale") << QDate(2025, 1, 22) << QDate(2025, 1, 25) << true;
        QTest::newRow("senza data") << QDate(2025, 1, 21) << QDate() << false;
    }
    void ripassiMiratiAllaData() {
        QFETCH(QDate, giorno);
        QFETCH(QDate, esame);
        QFETCH(bool, dovuto);
        preparaBanca();
        QVERIFY(scriviTest(storiaProva()));
        cDocumento d;
        d.LoadFromText(PercorsoProgramma(gNomeFile));
        QList<cStoria::cRipasso> ripassi;
        QString errore;
        QVERIFY(ModRipasso::RipassiDellaBanca(ripassi, errore));
        const ModRipasso::cPiano piano(*d.Quesiti(), ripassi, ModRipasso::Parametri());
        QList<qint32> codici;
        for (const auto& x : piano.DovutiPerEsame(giorno, esame))
            codici << x.quesito->Codice;
        QCOMPARE(codici.contains(6), dovuto);
        for (qint32 c = 1; c <= 5; ++c)
            QVERIFY(codici.contains(c));
        // A brought-forward review comes after the overdue ones.
        if (dovuto) QCOMPARE(codici.last(), 6);
    }

    // "Piano di oggi": the reviews first, lowest recall first, then today's quota of new questions.
    void estrazionePiano() {
        preparaBanca();
        QVERIFY(scriviTest(storiaProva()));
        gDontMixAnswers = true;
        ModPianoEsame::EstraiPiano(QDate(2025, 1, 30));
        const QList<qint32> codici = Codici(*gQuesiti);
        QCOMPARE(codici.size(), 9);
        QCOMPARE((QSet<qint32>(codici.begin(), codici.begin() + 5)), (QSet<qint32>{1, 2, 3, 4, 5}));
        for (qint32 c : codici.mid(5))
            QVERIFY2(c > 6 && c != 10, qPrintable(QString::number(c)));

        gNumero = 3;
        ModPianoEsame::EstraiPiano(QDate(2025, 1, 30));
        QCOMPARE(gQuesiti->Count(), 3);
        // No date: the daily review, every new question after the due ones.
        gNumero = 0;
        ModPianoEsame::EstraiPiano(QDate());
        QCOMPARE(gQuesiti->Count(), 18);
    }

    // Changing an exam's answer writes a row each time; memory sees the answer it ended with.
    void esameContaLUltimaRisposta() {
        preparaBanca();
        QVERIFY(scriviTest({{1, "errata", alle(11, 9)},
                            {2, "esatta", alle(11, 9)},
                            {1, "esatta", alle(11, 10)},
                            {2, "non data", alle(11, 10)},
                            {3, "errata", alle(11, 10)}},
                           "esame"));
        QVERIFY(scriviTest({{4, "esatta", alle(12, 9)}}));
        cStoria s(cStoria::PercorsoPer(gNomeFile));
        QStringList visti;
        for (const auto& r : s.Ripassi())
            visti << QString::number(r.esatta) + "@" +
                         QDateTime::fromMSecsSinceEpoch(r.ora).toString("dd-hh");
        QCOMPARE(visti, (QStringList{"1@11-10", "0@11-10", "1@12-09"}));
    }

    // --- the exam date ---

    void dataEsame_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QDate>("data");
        QTest::newRow("valida") << "2027-03-15" << QDate(2027, 3, 15);
        QTest::newRow("giorno che non esiste") << "2027-02-30" << QDate();
        QTest::newRow("senza zeri") << "2027-3-15" << QDate();
        QTest::newRow("all'italiana") << "15/03/2027" << QDate();
        QTest::newRow("anno fuori misura") << "0999-01-01" << QDate();
        QTest::newRow("vuota") << "" << QDate();
    }
    void dataEsame() {
        QFETCH(QString, testo);
        QFETCH(QDate, data);
        ModImpostazioni::Scrivi("EsameL_Data", testo);
        QCOMPARE(ModDataEsame::Leggi("L"), data);
        QCOMPARE(ModDataEsame::Leggi("D"), QDate());
        ModDataEsame::Scrivi("D", QDate(2026, 6, 1));
        QCOMPARE(ModImpostazioni::Leggi("EsameD_Data"), QString("2026-06-01"));
        ModDataEsame::Scrivi("D", QDate());
        QVERIFY(!ModImpostazioni::Chiavi().contains("EsameD_Data"));
    }

    // --- the start screen ---

    // No date: nothing of the plan shows. A date chosen in the dialog is stored for the competition and
    // brings the plan's line and the prediction's.
    void schermataConLaData() {
        preparaBanca();
        QVERIFY(scriviTest(storiaProva()));
        gNomeFileConcorso = "tq_d.bin";
        gDescrizioneConcorso = "Diplomati";
        QPointer<frmStart> f = frmStart::Mostra();
        QTRY_VERIFY(f->findChild<QListWidget*>("lstArgomenti")->currentRow() >= 0);
        auto* piano = f->findChild<QLabel*>("lbPiano");
        auto* previsione = f->findChild<QLabel*>("lbPrevisione");
        QVERIFY(piano->isHidden() && previsione->isHidden());

        QStringList visti;
        m_ambiente->registro.suDialogo = [&](QDialog& d) {
            for (auto* l : d.findChildren<QLabel*>())
                visti << l->text();
            auto* ck = d.findChild<QCheckBox*>("ckDataEsame");
            auto* data = d.findChild<QDateEdit*>("dtDataEsame");
            visti << ck->text() << QString::number(data->isEnabled());
            QTest::mouseClick(ck, Qt::LeftButton);
            visti << QString::number(data->isEnabled());
            data->setDate(QDate(2025, 1, 30));
            QTest::mouseClick(d.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        };
        QTest::mouseClick(f->findChild<QPushButton*>("cmdDataEsame"), Qt::LeftButton);
        m_ambiente->registro.suDialogo = nullptr;
        QCOMPARE(visti,
                 (QStringList{"Il giorno dell'esame di \"Diplomati\": il piano di studio e il punteggio "
                              "atteso guardano a quella data.",
                              "L'esame è il giorno:", "0", "1"}));
        QCOMPARE(ModImpostazioni::Leggi("EsameD_Data"), QString("2025-01-30"));
        QTRY_VERIFY(piano->isVisible() && previsione->isVisible());
        QCOMPARE(piano->text(), QString("Esame tra 10 giorni - oggi: 4 nuovi, 5 da ripassare"));
        const ModEsame::cQuadro q = ModEsame::Quadro(QDate(2025, 1, 20), QDate(2025, 1, 30));
        QCOMPARE(
            previsione->text(),
            QString(
                "All'esame, senza altro studio: %1 punti attesi su 19,0 (±%2), probabilità di superarlo %3")
                .arg(ModPrevisione::TestoPunti(q.esamePrevisto.atteso),
                     ModPrevisione::TestoPunti(q.esamePrevisto.deviazione),
                     ModPrevisione::TestoProbabilita(q.esamePrevisto.superamento)));

        // "Piano di oggi", last of the orders, draws today's reviews, then today's new questions.
        auto* ordine = f->findChild<QComboBox*>("cbOrdine");
        QCOMPARE(ordine->itemText(5), QString("Ripasso del giorno"));
        ordine->setFocus();
        QTest::keyClick(ordine, Qt::Key_End);
        QCOMPARE(ordine->currentText(), QString("Piano di oggi"));
        QTest::mouseClick(f->findChild<QPushButton*>("cmdInizia"), Qt::LeftButton);
        QTRY_VERIFY(f.isNull());
        QCOMPARE(gOrdine, 6);
        QCOMPARE(ModImpostazioni::Leggi("Ordine"), QString("6"));
        const QList<qint32> codici = Codici(*gQuesiti);
        QCOMPARE(codici.size(), 9);
        QCOMPARE((QSet<qint32>(codici.begin(), codici.begin() + 5)), (QSet<qint32>{1, 2, 3, 4, 5}));
    }

    // The exam profile sets the date too, for the same competition.
    void dataDalProfilo() {
        preparaBanca();
        gNomeFileConcorso = "tq_d.bin";
        QPointer<frmStart> s = frmStart::Mostra();
        QTest::qWait(0);
        QStringList finestre;
        m_ambiente->registro.suDialogo = [&](QDialog& d) {
            finestre << d.objectName();
            if (d.objectName() == "frmProfiloEsame") {
                QTest::mouseClick(d.findChild<QPushButton*>("cmdDataEsame"), Qt::LeftButton);
                QTest::mouseClick(d.findChild<QPushButton*>("cmdAnnulla"), Qt::LeftButton);
            } else if (d.objectName() == "frmDataEsame") {
                QTest::mouseClick(d.findChild<QCheckBox*>("ckDataEsame"), Qt::LeftButton);
                d.findChild<QDateEdit*>("dtDataEsame")->setDate(QDate(2025, 3, 3));
                QTest::mouseClick(d.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
            }
        };
        QTest::mouseClick(s->findChild<QPushButton*>("cmdEsame"), Qt::LeftButton);
        m_ambiente->registro.suDialogo = nullptr;
        QCOMPARE(finestre, (QStringList{"frmProfiloEsame", "frmDataEsame"}));
        QCOMPARE(ModDataEsame::Leggi("D"), QDate(2025, 3, 3));
    }

    // Removing the date hides the lines again.
    void schermataTogliLaData() {
        preparaBanca();
        ModDataEsame::Scrivi("D", QDate(2025, 2, 1));
        gNomeFileConcorso = "tq_d.bin";
        QPointer<frmStart> f = frmStart::Mostra();
        QTRY_VERIFY(f->findChild<QLabel*>("lbPiano")->isVisible());
        QCOMPARE(f->findChild<QLabel*>("lbPiano")->text(),
                 QString("Esame tra 12 giorni - oggi: 4 nuovi, 0 da ripassare"));
        m_ambiente->registro.suDialogo = [&](QDialog& d) {
            QVERIFY(d.findChild<QCheckBox*>("ckDataEsame")->isChecked());
            QCOMPARE(d.findChild<QDateEdit*>("dtDataEsame")->date(), QDate(2025, 2, 1));
            QTest::mouseClick(d.findChild<QCheckBox*>("ckDataEsame"), Qt::LeftButton);
            QTest::mouseClick(d.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        };
        QTest::mouseClick(f->findChild<QPushButton*>("cmdDataEsame"), Qt::LeftButton);
        m_ambiente->registro.suDialogo = nullptr;
        QVERIFY(ModImpostazioni::Leggi("EsameD_Data").isNull());
        QTRY_VERIFY(f->findChild<QLabel*>("lbPiano")->isHidden());
        QVERIFY(f->findChild<QLabel*>("lbPrevisione")->isHidden());
    }

    // --- the progress window ---

    // The "Esame" tab says in words what to expect on the exam date and where the points go, and how
    // the prediction moved week by week.
    void schedaEsame() {
        preparaBanca();
        QVERIFY(scriviTest(storiaProva()));
        ModDataEsame::Scrivi("D", QDate(2025, 1, 30));
        const ModEsame::cQuadro q = ModEsame::Quadro(QDate(2025, 1, 20));
        QVERIFY(q.ConEsame());
        frmProgressi f;
        auto* schede = f.findChild<QTabWidget*>("tabProgressi");
        QStringList titoli;
        for (int i = 0; i < schede->count(); ++i)
            titoli << schede->tabText(i);
        QVERIFY(titoli.contains("E&same"));
        mostraEsame(f);
        QCOMPARE(
            f.findChild<QLabel*>("lbEsame")->text(),
            QString("Esame del 30/01/2025, tra 10 giorni: 19 quesiti, si supera con 13,3 punti su 19,0. Il "
                    "punteggio atteso è la media di tanti esami estratti come quello vero, con quello che "
                    "ricordi di ogni quesito; lo scarto dice di quanto un singolo esame se ne allontana di "
                    "solito (due volte su tre ne resta entro)."));
        auto* previsione = f.findChild<QTableWidget*>("twEsamePrevisione");
        QCOMPARE(previsione->rowCount(), 2);
        QCOMPARE(previsione->item(0, 0)->text(), QString("Se l'esame fosse oggi"));
        QCOMPARE(previsione->item(1, 0)->text(), QString("All'esame, senza altro studio"));
        QCOMPARE(previsione->item(1, 1)->text(),
                 ModPrevisione::TestoPunti(q.esamePrevisto.atteso) + " su 19,0");
        QCOMPARE(previsione->item(1, 3)->text(),
                 ModPrevisione::TestoProbabilita(q.esamePrevisto.superamento));
        QCOMPARE(
            f.findChild<QLabel*>("lbEsameRegola")->text(),
            QString(
                "Rispondi quando la probabilità di rispondere giusto supera il 20%, altrimenti lascia in "
                "bianco. Tirare a indovinare tra 5 risposte non fa guadagnare né perdere nulla in media."));
        // Topic 1 holds questions 1-5 remembered; topic 2 none: it loses all its ten points.
        auto* argomenti = f.findChild<QTableWidget*>("twEsameArgomenti");
        QCOMPARE(argomenti->rowCount(), 2);
        QCOMPARE(argomenti->item(0, 0)->text(), QString("Secondo"));
        QCOMPARE(argomenti->item(0, 3)->text(), QString("10,0"));
        QCOMPARE(argomenti->item(1, 0)->text(), QString("Primo"));
        // Eight weeks back the history was empty: nothing to expect.
        auto* andamento = f.findChild<QTableWidget*>("twEsameAndamento");
        QCOMPARE(andamento->rowCount(), 8);
        QCOMPARE(andamento->item(0, 0)->text(), QString("02/12/2024"));
        QCOMPARE(andamento->item(0, 1)->text(), QString("0,0"));
        QCOMPARE(andamento->item(7, 0)->text(), QString("20/01/2025"));
        QCOMPARE(andamento->item(7, 1)->text(), ModPrevisione::TestoPunti(q.esamePrevisto.atteso));
        QVERIFY(!f.findChild<QTableWidget*>("twEsameConfronto"));

        ModDataEsame::Scrivi("D", QDate());
        frmProgressi g;
        mostraEsame(g);
        QCOMPARE(
            g.findChild<QLabel*>("lbEsameSenzaData")->text(),
            QString("Nessuna data d'esame in arrivo. Scegli il giorno dell'esame con \"Data dell'esame...\" "
                    "nella finestra iniziale: qui vedrai il punteggio da attendersi quel giorno e quanto è "
                    "probabile superarlo."));
        QVERIFY(!g.findChild<QTableWidget*>("twEsamePrevisione"));
    }

    // An exam simulation keeps the prediction made just before it; the tab shows it beside the result.
    void previstoEOttenuto() {
        preparaBanca();
        QVERIFY(scriviTest(storiaProva()));
        gNomeFileConcorso = "tq_d.bin";
        const ModEsame::cProfilo profilo = ModEsame::Leggi(ModEsame::Disponibili([] {
                                                               cDocumento d;
                                                               d.LoadFromText(PercorsoProgramma("tq_d.bin"));
                                                               return d;
                                                           }()),
                                                           "D");
        const ModPrevisione::cPrevisione atteso = ModEsame::PrevistoOra(profilo);
        QPointer<frmStart> s = frmStart::Mostra();
        QTest::qWait(0);
        QStringList finestre;
        m_ambiente->registro.suDialogo = [&](QDialog& d) {
            finestre << d.objectName();
            if (d.objectName() == "frmProfiloEsame") {
                QTest::mouseClick(d.findChild<QPushButton*>("cmdInizia"), Qt::LeftButton);
            } else if (d.objectName() == "frmEsame") {
                // Question 1 right, the rest blank.
                const auto& esame = static_cast<frmEsame&>(d).Esame();
                QTest::keyClick(&d, Qt::Key(Qt::Key_A + esame.Quesiti().Item(1)->RispostaCorretta - 1));
                m_ambiente->registro.risposte << ModFinestre::Risposta::Si;
                QTest::mouseClick(d.findChild<QPushButton*>("cmdConsegna"), Qt::LeftButton);
            }
        };
        QTest::mouseClick(s->findChild<QPushButton*>("cmdEsame"), Qt::LeftButton);
        m_ambiente->registro.suDialogo = nullptr;
        QCOMPARE(finestre, (QStringList{"frmProfiloEsame", "frmEsame", "frmRisultatoEsame"}));

        const cStoria storia(cStoria::PercorsoPer(gNomeFile));
        const auto previsti = storia.Previsti();
        QCOMPARE(previsti.size(), 1);
        const qint64 id = storia.Test().first().id;
        QCOMPARE(previsti.value(id).atteso, atteso.atteso);
        QCOMPARE(previsti.value(id).superamento, atteso.superamento);
        QCOMPARE(previsti.value(id).massimo, 19.0);

        frmProgressi f;
        mostraEsame(f);
        auto* confronto = f.findChild<QTableWidget*>("twEsameConfronto");
        QVERIFY(confronto);
        QCOMPARE(confronto->rowCount(), 1);
        QCOMPARE((QStringList{confronto->item(0, 0)->text(), confronto->item(0, 1)->text(),
                              confronto->item(0, 2)->text(), confronto->item(0, 3)->text()}),
                 (QStringList{"20/01/2025 12:00",
                              ModPrevisione::TestoPunti(atteso.atteso) + " ±" +
                                  ModPrevisione::TestoPunti(atteso.deviazione),
                              "1,0", "no"}));
        // The store goes on with its test: deleting the exam deletes its prediction.
        cStoria(cStoria::PercorsoPer(gNomeFile)).Elimina(id);
        QVERIFY(cStoria(cStoria::PercorsoPer(gNomeFile)).Previsti().isEmpty());
    }

    // --- the bank tool ---

    void tqbancaPiano() {
        preparaBanca();
        QVERIFY(scriviTest(storiaProva()));
        const QStringList base{"piano", "--cartella", PercorsoProgramma("."), "--banca", "tq_d.bin"};
        cEseguito e = tqbanca(base + QStringList{"--data", "2025-01-20", "--esame", "2025-01-30"});
        QCOMPARE(e.codice, 0);
        QCOMPARE(e.errori, QString());
        const QStringList righe = e.uscita.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(righe.mid(0, 16),
                 (QStringList{"data\t2025-01-20", "esame\t2025-01-30", "giorni\t10", "validi\t19", "visti\t6",
                              "nuovi\t4", "ripassi\t5", "ritmo\t0.4286", "copertura\t0.5414", "quesiti\t19",
                              "massimo\t19.0000", "soglia\t13.3000"}
                  << righe.mid(12, 4)));
        // The figures are the core's for the same day, exam and profile.
        const ModEsame::cQuadro q = ModEsame::Quadro(QDate(2025, 1, 20), QDate(2025, 1, 30));
        QCOMPARE(righe[12], "atteso\t" + QString::number(q.esamePrevisto.atteso, 'f', 4));
        QCOMPARE(righe[14], "superamento\t" + QString::number(q.esamePrevisto.superamento, 'f', 4));
        QCOMPARE(righe[15], "atteso_oggi\t" + QString::number(q.oggiPrevisto.atteso, 'f', 4));
        QVERIFY(q.esamePrevisto.atteso < q.oggiPrevisto.atteso); // memory fades by the exam
        QCOMPARE(righe.last().section('\t', 0, 0), QString("regola"));

        // A past exam ends the plan.
        e = tqbanca(base + QStringList{"--data", "2025-02-01", "--esame", "2025-01-30"});
        QCOMPARE(e.codice, 0);
        QCOMPARE(e.errori, QString("L'esame del 30/01/2025 è passato: il piano è concluso.\n"));
        QVERIFY(!e.uscita.contains("giorni\t"));
        QVERIFY(e.uscita.contains("atteso_oggi\t"));
    }

    void tqbancaPianoRifiuta_data() {
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("esame impossibile") << QStringList{"--esame", "2025-02-30"}
                                           << "tqbanca: --esame vuole una data nella forma AAAA-MM-GG, non "
                                              "\"2025-02-30\"\n";
        QTest::newRow("data all'italiana") << QStringList{"--data", "20/01/2025"}
                                           << "tqbanca: --data vuole una data nella forma AAAA-MM-GG, non "
                                              "\"20/01/2025\"\n";
        QTest::newRow("banca con percorso")
            << QStringList{"--banca", "../tq_d.bin"}
            << "tqbanca: --banca vuole il nome di un file della cartella, senza "
               "percorso: \"../tq_d.bin\"\n";
    }
    void tqbancaPianoRifiuta() {
        QFETCH(QStringList, argomenti);
        QFETCH(QString, messaggio);
        preparaBanca();
        QStringList a{"piano", "--cartella", PercorsoProgramma(".")};
        if (!argomenti.contains("--banca"))
            a << "--banca"
              << "tq_d.bin";
        const cEseguito e = tqbanca(a + argomenti);
        QCOMPARE(e.codice, 1);
        QCOMPARE(e.errori, messaggio);
        QCOMPARE(e.uscita, QString());
    }
};

QTEST_MAIN(TestPiano)
#include "tst_piano.moc"
