// The daily review: memory states rebuilt from the history of answers, the questions due on a day,
// the forecast and the recall per topic, the draw of "Ripasso del giorno", its place on the start
// screen and `tqbanca ripasso`. Recall figures are worked out by hand from the FSRS-6 definitions
// with the default parameters (see tst_fsrs.cpp); fixture days are in January, clear of any change
// of summer time.
#include "aiuti.h"
#include "aiutiui.h"

#include "app/frmstart.h"
#include "bank/aggiornamento.h"
#include "bank/cargomento.h"
#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "common/orologio.h"
#include "compose/estrazione.h"
#include "history/cstoria.h"
#include "memory/ripasso.h"
#include "session/frmmain.h"
#include "state/impostazioni.h"
#include "state/modglobal.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <random>

using namespace Aiuti;
using namespace ModGlobal;
using ModFsrs::Voto;

Q_DECLARE_METATYPE(ModFsrs::Voto)

namespace {

const ModFsrs::cParametri kPar = ModFsrs::cParametri::Predefiniti();

// Nine questions in three topics; 3 is annulled. Question n's right answer reads "giusta n".
QByteArray bancaProva(bool aggiornata = false) {
    struct cDom {
        int gazzetta, argomento, difficolta, corretta;
        const char* testo;
    };
    QList<cDom> domande = {{1, 1, 1, 1, "Alfa?"},  {2, 1, 1, 2, "Beta?"},    {3, 1, 9, 1, "Gamma?"},
                           {4, 2, 2, 3, "Delta?"}, {5, 2, 1, 1, "Epsilon?"}, {6, 2, 1, 1, "Zeta?"},
                           {7, 1, 1, 1, "Eta?"},   {8, 2, 1, 1, "Theta?"},   {9, 3, 1, 4, "Iota?"}};
    QStringList r{"AM:Primo", "AM:Secondo", "AM:Terzo"};
    if (aggiornata) {
        // The next version of the bank: another order, Delta gone, Alfa's right answer under another
        // letter and new distractors. Identities (question and right answer) are unchanged.
        std::swap(domande[0], domande[1]);
        domande.removeAt(3);
        domande[1].corretta = 2;
    }
    for (const cDom& d : domande) {
        const int n = d.gazzetta;
        r << QStringLiteral("QI:%1,%2,%3,%4")
                 .arg(d.gazzetta)
                 .arg(d.argomento)
                 .arg(d.difficolta)
                 .arg(d.corretta)
          << QStringLiteral("QD:") + QLatin1String(d.testo);
        for (int k = 1; k <= 4; ++k)
            r << QStringLiteral("R%1:").arg(k) +
                     (k == d.corretta
                          ? QStringLiteral("giusta %1").arg(n)
                          : QStringLiteral("%1 %2 %3").arg(aggiornata ? "nuova" : "errata").arg(n).arg(k));
    }
    return Banca(r);
}

QDateTime alle(int giornoGennaio, int ora) {
    return QDateTime(QDate(2025, 1, giornoGennaio), QTime(ora, 0));
}

struct cEvento {
    qint32 codice; // 0: a question no longer in the bank
    const char* esito;
    QDateTime ora;
    qint64 millisecondi = 10000;
};

// The fixture history. On 20 January: 2 (wrong the day before) and 1 (right ten days before) are due;
// 4 (right twice) and 5 (right that morning) are not; 3 is annulled; 6 was only put off and 7 left
// blank, so they are new with 8 and 9.
QList<cEvento> storiaProva() {
    return {{1, "esatta", alle(10, 10)},   {2, "errata", alle(19, 9)},  {3, "errata", alle(10, 10)},
            {4, "esatta", alle(10, 10)},   {4, "esatta", alle(14, 10)}, {5, "esatta", alle(20, 8)},
            {6, "rinviata", alle(10, 10)}, {0, "errata", alle(10, 10)}, {7, "non data", alle(12, 10)}};
}

// The answers as the test window reports them, on the questions of the bank in use.
QList<cStoria::cRisposta> risposteDi(const QList<cEvento>& eventi) {
    cDocumento d;
    d.LoadFromText(PercorsoProgramma(gNomeFile));
    QList<cStoria::cRisposta> v;
    for (const cEvento& e : eventi) {
        cStoria::cRisposta r;
        r.posizione = qint32(v.size()) + 1;
        r.codice = e.codice;
        if (e.codice > 0) {
            const auto q = d.Quesiti()->Item(e.codice);
            r.chiave = ChiaveQuesito(*q);
            r.argomento = q->Argomento()->Codice;
            r.corretta = q->RispostaCorretta;
        } else {
            r.chiave = QByteArray(40, 'f');
        }
        r.esito = QString::fromLatin1(e.esito);
        r.data = r.esito == "esatta" ? r.corretta : r.esito == "errata" ? 9 : 0;
        r.millisecondi = e.millisecondi;
        r.ora = e.ora;
        v << r;
    }
    return v;
}

bool scriviStoria(const QList<cStoria::cRisposta>& risposte) {
    cStoria s(cStoria::PercorsoPer(gNomeFile));
    cStoria::cTest t;
    t.banca = gNomeFile;
    t.inizio = risposte.isEmpty() ? QDateTime::currentDateTime() : risposte[0].ora;
    t.modo = "allenamento";
    const qint64 id = s.NuovoTest(t, {});
    if (id == 0) return false;
    for (cStoria::cRisposta r : risposte) {
        r.test = id;
        if (!s.Registra(r, 0, 0, 0)) return false;
    }
    return true;
}

void preparaBanca() {
    ScriviFile(PercorsoProgramma("tq_d.bin"), bancaProva());
    gNomeFile = "tq_d.bin";
}

cStoria::cRipasso ripasso(qint32 argomento, bool esatta, qint64 millisecondi, QByteArray chiave = "x") {
    static qint64 ora = 0;
    return {chiave, ora += 3600000, millisecondi, argomento, esatta};
}

QStringList testi(const QList<ModRipasso::cPiano::cDovuto>& dovuti) {
    QStringList t;
    for (const auto& d : dovuti)
        t << d.quesito->VisualDescrizione();
    return t;
}

#define VICINO(ottenuto, atteso)                                                                             \
    QVERIFY2(qAbs((ottenuto) - (atteso)) < 1e-6,                                                             \
             qPrintable(QString::number(ottenuto, 'g', 12) + " != " + QString::number(atteso, 'g', 12)))

} // namespace

class TestRipasso : public QObject {
    Q_OBJECT

    std::unique_ptr<cAmbienteFinestre> m_ambiente;

    template <typename T> T* figlio(QWidget* w, const char* nome) {
        return w->findChild<T*>(QLatin1String(nome));
    }

    // The fixture bank with the fixture history moved so that `oggi` falls on 20 January.
    void storiaRelativaA(const QDate& oggi) {
        preparaBanca();
        QList<cEvento> eventi = storiaProva();
        for (cEvento& e : eventi)
            e.ora = QDateTime(oggi.addDays(e.ora.date().day() - 20), e.ora.time());
        QVERIFY(scriviStoria(risposteDi(eventi)));
    }

    QPointer<frmStart> schermata() {
        gNomeFileConcorso = "tq_d.bin";
        QPointer<frmStart> f = frmStart::Mostra();
        if (!QTest::qWaitFor([&] { return figlio<QListWidget>(f, "lstArgomenti")->currentRow() >= 0; }))
            qWarning("the start screen did not restore its settings");
        return f;
    }

    struct cUscita {
        int codice = -1;
        QStringList righe;
        QString errori;
    };
    cUscita tqbanca(const QStringList& argomenti) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", PercorsoProgramma("config")); // not the user's settings
        p.setProcessEnvironment(env);
        p.start(Programma("tqbanca"), argomenti);
        p.waitForFinished(60000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
                QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    void init() {
        m_ambiente = std::make_unique<cAmbienteFinestre>(7);
        gDontMixAnswers = true;
        gIDArgomento = 0;
        gNumero = 0;
        gOrdine = ModFunzioni::OrdineRipasso;
        gTema = gTemi.Item(1);
    }
    void cleanup() {
        m_ambiente.reset();
        cOrologio::Ripristina();
    }

    // --- ratings ---

    // A right answer slower than twice the candidate's median for its topic is "hard", once the topic
    // has five timed answers; the answer itself counts towards the median.
    void hardAnswers_data() {
        QTest::addColumn<QList<qint64>>("altri"); // the other answers of topic 1, in seconds (-1 untimed)
        QTest::addColumn<bool>("esatta");
        QTest::addColumn<qint32>("argomento");
        QTest::addColumn<qint64>("millisecondi");
        QTest::addColumn<Voto>("voto");
        QTest::addColumn<double>("stabilita"); // of the question after this first answer
        const QList<qint64> dieci{10, 10, 10, 10, 10};
        QTest::newRow("right, twice the median: good")
            << dieci << true << 1 << qint64(20000) << Voto::Bene << 2.3065;
        QTest::newRow("right, slower than twice: hard")
            << dieci << true << 1 << qint64(20001) << Voto::Difficile << 1.2931;
        QTest::newRow("wrong, however slow: again")
            << dieci << false << 1 << qint64(900000) << Voto::DiNuovo << 0.212;
        QTest::newRow("right, time unknown: good")
            << dieci << true << 1 << qint64(-1) << Voto::Bene << 2.3065;
        QTest::newRow("another topic's median does not apply")
            << dieci << true << 2 << qint64(900000) << Voto::Bene << 2.3065;
        // Three timed answers and this one: four, too few for a median.
        QTest::newRow("too few timed answers: good")
            << QList<qint64>{10, 10, 10, -1, -1} << true << 1 << qint64(900000) << Voto::Bene << 2.3065;
        // With this one, six times: 10 20 30 40 50 and 70.001 s, median 35 s.
        QTest::newRow("even count, above twice the mean of the middle two")
            << QList<qint64>{10, 20, 30, 40, 50} << true << 1 << qint64(70001) << Voto::Difficile << 1.2931;
        QTest::newRow("even count, at twice the mean of the middle two")
            << QList<qint64>{10, 20, 30, 40, 50} << true << 1 << qint64(70000) << Voto::Bene << 2.3065;
    }
    void hardAnswers() {
        QFETCH(QList<qint64>, altri);
        QFETCH(bool, esatta);
        QFETCH(qint32, argomento);
        QFETCH(qint64, millisecondi);
        QFETCH(Voto, voto);
        QFETCH(double, stabilita);
        QList<cStoria::cRipasso> ripassi;
        for (qint64 s : altri)
            ripassi << ripasso(1, true, s < 0 ? -1 : s * 1000, "altro");
        const cStoria::cRipasso r = ripasso(argomento, esatta, millisecondi, "questa");
        ripassi << r;
        QCOMPARE(ModRipasso::VotoDi(r, ModRipasso::TempiMediani(ripassi)), voto);
        const auto stati = ModRipasso::Stati(ripassi, kPar);
        VICINO(stati.value("questa").stabilita, stabilita);
        QCOMPARE(stati.value("questa").ripassi, 1);
    }

    // Put-offs, blanks and answers without a time are no reviews.
    void onlyRightAndWrongAnswersAreReviews() {
        preparaBanca();
        QList<cStoria::cRisposta> risposte = risposteDi(storiaProva());
        risposte[0].ora = QDateTime(); // 1, right, without a time
        const QList<cStoria::cRipasso> ripassi = ModRipasso::RipassiDa(risposte);
        QCOMPARE(ripassi.size(), 6); // 2, 3, 4, 4, 5 and the question no longer in the bank
        const auto stati = ModRipasso::Stati(ripassi, kPar);
        QCOMPARE(stati.size(), 5);
        cDocumento d;
        d.LoadFromText(PercorsoProgramma(gNomeFile));
        for (int codice : {1, 6, 7})
            QVERIFY(!stati.contains(ChiaveQuesito(*d.Quesiti()->Item(codice))));
        QCOMPARE(stati.value(ChiaveQuesito(*d.Quesiti()->Item(4))).ripassi, 2);
        QCOMPARE(stati.value(ChiaveQuesito(*d.Quesiti()->Item(2))).errori, 1);
    }

    // --- rebuilding ---

    // The states folded in one pass over the whole history, in any order, equal question by question
    // the model's own rebuild of each question's answers; read back from the store, the same again.
    void rebuildingGivesTheSameFigures() {
        preparaBanca();
        std::mt19937 g(5);
        QList<cEvento> eventi;
        const QDateTime inizio = alle(1, 7);
        qint64 ms = 0;
        for (int i = 0; i < 400; ++i) {
            // Mostly minutes apart (many answers on one day), sometimes days apart.
            ms += g() % 10 == 0 ? qint64(g() % 5 + 1) * 86400000 + g() % 3600000 : qint64(g() % 3600000) + 1;
            const char* esito = g() % 10 < 7 ? "esatta" : g() % 3 == 0 ? "rinviata" : "errata";
            // Now and then far slower than usual, to be rated "hard" when right.
            const qint64 tempo = g() % 8 == 0 ? 60000 + g() % 60000 : 5000 + g() % 10000;
            eventi << cEvento{qint32(g() % 9) + 1, esito, inizio.addMSecs(ms), tempo};
        }
        const QList<cStoria::cRisposta> risposte = risposteDi(eventi);
        const QList<cStoria::cRipasso> ripassi = ModRipasso::RipassiDa(risposte);
        const auto mediane = ModRipasso::TempiMediani(ripassi);
        QVERIFY(!mediane.isEmpty()); // the "hard" rule takes part
        QHash<QByteArray, QList<QPair<QDateTime, Voto>>> perChiave;
        for (const auto& r : ripassi)
            perChiave[r.chiave] << qMakePair(QDateTime::fromMSecsSinceEpoch(r.ora),
                                             ModRipasso::VotoDi(r, mediane));

        QList<cStoria::cRipasso> mescolati = ripassi;
        std::shuffle(mescolati.begin(), mescolati.end(), g);
        QVERIFY(scriviStoria(risposte));
        QList<cStoria::cRipasso> letti;
        QString errore;
        QVERIFY(ModRipasso::RipassiDellaBanca(letti, errore));
        QCOMPARE(letti.size(), ripassi.size());

        int difficili = 0;
        for (const auto& stati : {ModRipasso::Stati(ripassi, kPar), ModRipasso::Stati(mescolati, kPar),
                                  ModRipasso::Stati(letti, kPar)}) {
            QCOMPARE(stati.size(), perChiave.size());
            for (auto it = perChiave.cbegin(); it != perChiave.cend(); ++it) {
                const ModFsrs::cStatoMemoria atteso = ModFsrs::Ricostruisci(it.value(), kPar);
                const ModFsrs::cStatoMemoria s = stati.value(it.key());
                QCOMPARE(s.stabilita, atteso.stabilita);
                QCOMPARE(s.difficolta, atteso.difficolta);
                QCOMPARE(s.ultimo, atteso.ultimo);
                QCOMPARE(s.ripassi, atteso.ripassi);
                QCOMPARE(s.errori, atteso.errori);
            }
        }
        for (const auto& v : perChiave)
            for (const auto& r : v)
                difficili += r.second == Voto::Difficile;
        QVERIFY(difficili > 0);
    }

    // --- on a fixed day, through the store ---

    void dueOnAFixedDay_data() {
        QTest::addColumn<QDate>("giorno");
        QTest::addColumn<qint32>("argomento");
        QTest::addColumn<QStringList>("dovuti");
        QTest::addColumn<QList<double>>("recuperi");
        const QDate d20(2025, 1, 20);
        // At midnight ending 20 January, 1 is 10 d 14 h after a first "good" (S = 2.3065):
        // (1 + 0.9803464944 * 10.5833 / 2.3065)^-0.1542; 2 is 1 d 15 h after a first "again" (S = 0.212).
        QTest::newRow("all topics") << d20 << 0 << QStringList{"Beta?", "Alfa?"}
                                    << QList<double>{0.7187367727, 0.7688767889};
        QTest::newRow("topic 1") << d20 << 1 << QStringList{"Beta?", "Alfa?"}
                                 << QList<double>{0.7187367727, 0.7688767889};
        QTest::newRow("topic 2: nothing due yet") << d20 << 2 << QStringList() << QList<double>();
        QTest::newRow("a topic the bank does not have") << d20 << 7 << QStringList() << QList<double>();
        // 22 January: 5 falls below 0.9 (2 d 16 h after one "good").
        QTest::newRow("two days later")
            << QDate(2025, 1, 22) << 0 << QStringList{"Beta?", "Alfa?", "Epsilon?"}
            << QList<double>{0.6416889834, 0.7520200718, 0.8897256214};
        // 31 January: 4 too, 16.177 days after its second "good" on the 14th.
        QTest::newRow("eleven days later")
            << QDate(2025, 1, 31) << 0 << QStringList{"Beta?", "Alfa?", "Epsilon?", "Delta?"}
            << QList<double>{0.5327249155, 0.6992729552, 0.7594006797, 0.8941725637};
        QTest::newRow("before any answer") << QDate(2025, 1, 9) << 0 << QStringList() << QList<double>();
    }
    void dueOnAFixedDay() {
        QFETCH(QDate, giorno);
        QFETCH(qint32, argomento);
        QFETCH(QStringList, dovuti);
        QFETCH(QList<double>, recuperi);
        preparaBanca();
        QVERIFY(scriviStoria(risposteDi(storiaProva())));
        QList<cStoria::cRipasso> ripassi;
        QString errore;
        QVERIFY(ModRipasso::RipassiDellaBanca(ripassi, errore));
        cDocumento d;
        d.LoadFromText(PercorsoProgramma(gNomeFile));
        const ModRipasso::cPiano piano(*d.Quesiti(), ripassi, kPar);
        const auto lista = piano.Dovuti(giorno, argomento);
        QCOMPARE(testi(lista), dovuti);
        for (qsizetype i = 0; i < lista.size(); ++i)
            VICINO(lista[i].recupero, recuperi[i]);
        QCOMPARE(ModRipasso::DaRipassareIl(argomento, giorno), qint32(dovuti.size()));
    }

    // The reviews falling due each day; what is overdue counts on the first day, and the first day's
    // count is the number due that day.
    void forecast() {
        preparaBanca();
        QVERIFY(scriviStoria(risposteDi(storiaProva())));
        const QDate oggi(2025, 1, 20);
        const QMap<QDate, qint32> previsione = ModRipasso::Previsione(30, oggi);
        QCOMPARE(previsione.size(), 30);
        QCOMPARE(previsione.firstKey(), oggi);
        QCOMPARE(previsione.lastKey(), QDate(2025, 2, 18));
        QMap<QDate, qint32> nonZero;
        for (auto it = previsione.cbegin(); it != previsione.cend(); ++it)
            if (it.value() != 0) nonZero.insert(it.key(), it.value());
        // 5: 2.3065 days after 20 January 08:00 is 22 January 15:21; 4: 16.177 days after the 14th at
        // 10:00 is 30 January 14:15.
        const QMap<QDate, qint32> atteso{{oggi, 2}, {QDate(2025, 1, 22), 1}, {QDate(2025, 1, 30), 1}};
        QCOMPARE(nonZero, atteso);
        for (const QDate& g :
             {QDate(2025, 1, 9), oggi, QDate(2025, 1, 21), QDate(2025, 1, 22), QDate(2025, 1, 31)})
            QCOMPARE(ModRipasso::Previsione(1, g).value(g), ModRipasso::DaRipassareIl(0, g));
        QCOMPARE(ModRipasso::Previsione(2, QDate(2025, 1, 31)).value(QDate(2025, 1, 31)), 4);
        QVERIFY(ModRipasso::Previsione(0, oggi).isEmpty());
    }

    // The mean predicted recall of the questions seen at least once, per topic; a topic with none
    // seen (3) has none, and the annulled 3 does not count.
    void recallPerTopic() {
        preparaBanca();
        QVERIFY(scriviStoria(risposteDi(storiaProva())));
        const QMap<qint32, double> r = ModRipasso::RecuperoPerArgomento(QDate(2025, 1, 20));
        QCOMPARE(r.keys(), (QList<qint32>{1, 2}));
        VICINO(r.value(1), (0.7187367727 + 0.7688767889) / 2);
        VICINO(r.value(2), (0.9495486426 + 0.9622607823) / 2); // 4: 6 d 14 h at S = 16.177
    }

    // "Ritenzione": read defensively; a lower target leaves 1 (0.769) off the list.
    void targetRetentionSetting_data() {
        QTest::addColumn<QString>("valore");
        QTest::addColumn<double>("ritenzione");
        QTest::addColumn<int>("dovuti");
        QTest::newRow("missing") << QString() << 0.9 << 2;
        QTest::newRow("a fraction with a comma") << "0,75" << 0.75 << 1;
        // Typed in the INI file by hand, unquoted: the store would split it at the comma.
        QTest::newRow("a comma typed in the file") << "INI:Ritenzione=0,75" << 0.75 << 1;
        QTest::newRow("a percentage") << " 75 " << 0.75 << 1;
        QTest::newRow("below the range") << "0.5" << 0.7 << 0;
        // 4 (0.950) and 5 (0.962) fall below 0.97 too.
        QTest::newRow("above the range") << "0.99" << 0.97 << 4;
        QTest::newRow("one") << "1" << 0.97 << 4;
        QTest::newRow("not a number") << "alta" << 0.9 << 2;
        QTest::newRow("negative") << "-0.8" << 0.9 << 2;
    }
    void targetRetentionSetting() {
        QFETCH(QString, valore);
        QFETCH(double, ritenzione);
        QFETCH(int, dovuti);
        if (valore.startsWith("INI:"))
            QVERIFY(ScriviFile(ModImpostazioni::File(), "[ZUZIZA]\n" + valore.mid(4).toUtf8() + "\n"));
        else if (!valore.isNull())
            ModImpostazioni::Scrivi("Ritenzione", valore);
        QCOMPARE(ModRipasso::Ritenzione(), ritenzione);
        preparaBanca();
        QVERIFY(scriviStoria(risposteDi(storiaProva())));
        QCOMPARE(ModRipasso::DaRipassareIl(0, QDate(2025, 1, 20)), dovuti);
    }

    // --- the draw ---

    void extraction_data() {
        QTest::addColumn<qint32>("argomento");
        QTest::addColumn<qint32>("numero");
        QTest::addColumn<QList<qint32>>("dovuti"); // in order
        QTest::addColumn<QList<qint32>>("nuovi");  // the new ones drawn from, in any order
        QTest::addColumn<int>("quanti");
        QTest::newRow("all topics") << 0 << 0 << QList<qint32>{2, 1} << QList<qint32>{6, 7, 8, 9} << 6;
        QTest::newRow("topic 1") << 1 << 0 << QList<qint32>{2, 1} << QList<qint32>{7} << 3;
        QTest::newRow("topic 2: new ones only") << 2 << 0 << QList<qint32>{} << QList<qint32>{6, 8} << 2;
        QTest::newRow("cut within the due") << 0 << 1 << QList<qint32>{2} << QList<qint32>{} << 1;
        QTest::newRow("cut within the new")
            << 0 << 3 << QList<qint32>{2, 1} << QList<qint32>{6, 7, 8, 9} << 3;
        QTest::newRow("more than there are") << 1 << 30 << QList<qint32>{2, 1} << QList<qint32>{7} << 3;
    }
    void extraction() {
        QFETCH(qint32, argomento);
        QFETCH(qint32, numero);
        QFETCH(QList<qint32>, dovuti);
        QFETCH(QList<qint32>, nuovi);
        QFETCH(int, quanti);
        preparaBanca();
        QVERIFY(scriviStoria(risposteDi(storiaProva())));
        gIDArgomento = argomento;
        gNumero = numero;
        ModRipasso::EstraiRipasso(QDate(2025, 1, 20));
        const QList<qint32> codici = Codici(*gQuesiti);
        QCOMPARE(codici.size(), quanti);
        QCOMPARE(codici.mid(0, dovuti.size()), dovuti);
        for (qint32 c : codici.mid(dovuti.size()))
            QVERIFY2(nuovi.contains(c), qPrintable(QString::number(c)));
        QCOMPARE(QSet<qint32>(codici.begin(), codici.end()).size(), codici.size());
        for (const auto& q : *gQuesiti)
            QCOMPARE(q->RispostaData, 0);
        // Left as an extraction leaves them, the test's own choices untouched.
        QCOMPARE(gOrdine, qint32(ModFunzioni::OrdineRipasso));
        QCOMPARE(gNumero, numero);
        QVERIFY(gDocumento && gRecordBase);
        QCOMPARE(gDocumento->Quesiti()->Count(), 9);
        QVERIFY(QFile::exists(PercorsoProgramma("tq_d.bin.rec")));
        QVERIFY(m_ambiente->registro.messaggi.isEmpty());
    }

    // The new questions come in random order, not bank order, and a draw does not upset the answers'
    // shuffle: each question still knows its right answer.
    void newQuestionsShuffled() {
        preparaBanca();
        gDontMixAnswers = false;
        QSet<QList<qint32>> ordini;
        for (int i = 0; i < 12; ++i) {
            ModRipasso::EstraiRipasso(QDate(2025, 1, 9)); // before any answer: all new
            ordini.insert(Codici(*gQuesiti));
            for (const auto& q : *gQuesiti) {
                QCOMPARE(q->VisualRisposta(q->RispostaCorretta), QStringLiteral("giusta %1").arg(q->Codice));
                QVERIFY(q->Difficolta != 9);
            }
        }
        QVERIFY(ordini.size() > 1);
    }

    // A bank update renumbers and reorders questions and changes their distractors: the history
    // follows them by identity, with nothing to rebuild.
    void afterABankUpdate() {
        preparaBanca();
        QVERIFY(scriviStoria(risposteDi(storiaProva())));
        const QString nuova = PercorsoProgramma("nuova.bin");
        QVERIFY(ScriviFile(nuova, bancaProva(true)));
        ModAggiornamento::cConteggio c;
        QString errore;
        QVERIFY2(ModAggiornamento::AggiornaBanca(PercorsoProgramma("tq_d.bin"), nuova, c, errore),
                 qPrintable(errore));
        ModRipasso::EstraiRipasso(QDate(2025, 1, 31));
        QStringList descrizioni;
        for (const auto& q : *gQuesiti)
            descrizioni << q->VisualDescrizione();
        // Delta is gone; Beta is now 1 and Alfa 2, Alfa's right answer under B.
        QCOMPARE(descrizioni.mid(0, 3), (QStringList{"Beta?", "Alfa?", "Epsilon?"}));
        QCOMPARE(Codici(*gQuesiti).mid(0, 2), (QList<qint32>{1, 2}));
        QCOMPARE(gQuesiti->Item(2)->RispostaCorretta, 2);
        QCOMPARE(ModRipasso::DaRipassareIl(0, QDate(2025, 1, 31)), 3);
    }

    // No store yet: nothing is due and none is made. A store that cannot be read: nothing is due,
    // and the draw says so and offers every question as new.
    void storeMissingOrUnreadable() {
        preparaBanca();
        const QString db = cStoria::PercorsoPer(gNomeFile);
        QCOMPARE(ModRipasso::DaRipassareIl(0, QDate(2025, 1, 20)), 0);
        QVERIFY(!QFileInfo::exists(db));
        QVERIFY(QDir().mkpath(db));
        QCOMPARE(ModRipasso::DaRipassareIl(0, QDate(2025, 1, 20)), 0);
        QVERIFY(ModRipasso::Previsione(3, QDate(2025, 1, 20)).values() == (QList<qint32>{0, 0, 0}));
        QVERIFY(ModRipasso::RecuperoPerArgomento(QDate(2025, 1, 20)).isEmpty());
        QVERIFY(m_ambiente->registro.messaggi.isEmpty());
        ModRipasso::EstraiRipasso(QDate(2025, 1, 20));
        const QStringList t = m_ambiente->registro.Testi();
        QCOMPARE(t.size(), 1);
        QVERIFY2(t[0].startsWith("Lo storico dei test non può essere letto (") &&
                     t[0].endsWith("). Il ripasso propone i quesiti come se non fossero mai stati visti."),
                 qPrintable(t[0]));
        QList<qint32> codici = Codici(*gQuesiti);
        std::sort(codici.begin(), codici.end());
        QCOMPARE(codici, (QList<qint32>{1, 2, 4, 5, 6, 7, 8, 9}));
    }

    // --- the start screen ---

    // "Da ripassare oggi: N" for the topic chosen, following the list as it moves by keyboard.
    void startScreenCountsWhatIsDueToday() {
        storiaRelativaA(QDate::currentDate());
        auto f = schermata();
        auto* lista = figlio<QListWidget>(f, "lstArgomenti");
        auto* etichetta = figlio<QLabel>(f, "lbRipasso");
        QCOMPARE(lista->currentRow(), 0);
        QTRY_COMPARE(etichetta->text(), QString("Da ripassare oggi: 2"));
        lista->setFocus();
        QTest::keyClick(lista, Qt::Key_Down);
        QCOMPARE(lista->currentRow(), 1);
        QTRY_COMPARE(etichetta->text(), QString("Da ripassare oggi: 2"));
        QTest::keyClick(lista, Qt::Key_Down);
        QTRY_COMPARE(etichetta->text(), QString("Da ripassare oggi: 0"));
        QTest::keyClick(lista, Qt::Key_Home);
        QTRY_COMPARE(etichetta->text(), QString("Da ripassare oggi: 2"));
    }

    // "Today" is the clock's: the count changes when the clock passes midnight, with no waiting.
    void startScreenCountsOnTheClocksDay() {
        storiaRelativaA(QDate(2025, 1, 20));
        const int vigilia = ModRipasso::DaRipassareIl(0, QDate(2025, 1, 21));
        const int giorno = ModRipasso::DaRipassareIl(0, QDate(2025, 1, 22)); // one more falls due
        QVERIFY2(vigilia != giorno, qPrintable(QString("%1 %2").arg(vigilia).arg(giorno)));
        cOrologio::Imposta(QDateTime(QDate(2025, 1, 21), QTime(23, 59, 59)));
        auto f = schermata();
        QTRY_COMPARE(figlio<QLabel>(f, "lbRipasso")->text(), QString("Da ripassare oggi: %1").arg(vigilia));
        figlio<QPushButton>(f, "cmdEsci")->click();
        QTRY_VERIFY(f.isNull());
        cOrologio::Avanza(2000);
        auto g = schermata();
        QTRY_COMPARE(figlio<QLabel>(g, "lbRipasso")->text(), QString("Da ripassare oggi: %1").arg(giorno));
    }

    // A stored order 0-4 means what it always meant; 5 is the daily review.
    void storedOrder_data() {
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("voce");
        QTest::newRow("0") << "0"
                           << "Casuale";
        QTest::newRow("1") << "1"
                           << "Prima le risposte errate";
        QTest::newRow("2") << "2"
                           << "Prima i quesiti meno proposti";
        QTest::newRow("3") << "3"
                           << "Originale come da gazzetta";
        QTest::newRow("4") << "4"
                           << "Solo le risposte errate";
        QTest::newRow("5") << "5"
                           << "Ripasso del giorno";
    }
    void storedOrder() {
        QFETCH(QString, valore);
        QFETCH(QString, voce);
        preparaBanca();
        ModImpostazioni::Scrivi("Ordine", valore);
        auto f = schermata();
        auto* ordine = figlio<QComboBox>(f, "cbOrdine");
        QCOMPARE(ordine->currentIndex(), valore.toInt());
        QCOMPARE(ordine->currentText(), voce);
    }

    // Chosen by keyboard, the daily review is stored, restored, and draws the test: the due questions
    // first, then the new ones.
    void dailyReviewChosenStoredAndStarted() {
        storiaRelativaA(QDate::currentDate());
        auto f = schermata();
        auto* ordine = figlio<QComboBox>(f, "cbOrdine");
        ordine->setFocus();
        QTest::keyClick(ordine, Qt::Key_End);
        QTest::keyClick(ordine, Qt::Key_Up); // "Piano di oggi" comes after it
        QCOMPARE(ordine->currentText(), QString("Ripasso del giorno"));
        figlio<QPushButton>(f, "cmdEsci")->click();
        QTRY_VERIFY(f.isNull());
        QCOMPARE(ModImpostazioni::Leggi("Ordine"), QString("5"));
        QVERIFY(ModImpostazioni::Leggi("Ritenzione").isNull()); // read, never written

        auto g = schermata();
        QCOMPARE(figlio<QComboBox>(g, "cbOrdine")->currentIndex(), 5);
        figlio<QPushButton>(g, "cmdInizia")->click();
        QTRY_VERIFY(g.isNull());
        QCOMPARE(gOrdine, 5);
        const QList<qint32> codici = Codici(*gQuesiti);
        QCOMPARE(codici.mid(0, 2), (QList<qint32>{2, 1}));
        QList<qint32> nuovi = codici.mid(2);
        std::sort(nuovi.begin(), nuovi.end());
        QCOMPARE(nuovi, (QList<qint32>{6, 7, 8, 9}));
        frmMain* test = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<frmMain*>(w)) test = m;
        QVERIFY(test && test->isVisible());
    }

    // --- tqbanca ripasso ---

    void tqbancaRipasso() {
        preparaBanca();
        QVERIFY(scriviStoria(risposteDi(storiaProva())));
        const QStringList base{"ripasso", "--cartella", PercorsoProgramma("."), "--banca", "tq_d.bin"};
        cUscita u = tqbanca(base + QStringList{"--data", "2025-01-20", "--risposte-in-ordine"});
        QCOMPARE(u.codice, 0);
        QCOMPARE(u.errori, QString());
        QCOMPARE(u.righe.size(), 6);
        QCOMPARE(u.righe[0], QString("2\t2\tB\t1\tgiusta 2\t0.7187"));
        QCOMPARE(u.righe[1], QString("1\t1\tA\t1\tgiusta 1\t0.7689"));
        QStringList nuovi = u.righe.mid(2);
        std::sort(nuovi.begin(), nuovi.end());
        QCOMPARE(nuovi, (QStringList{"6\t6\tA\t1\tgiusta 6\t", "7\t7\tA\t1\tgiusta 7\t",
                                     "8\t8\tA\t1\tgiusta 8\t", "9\t9\tD\t1\tgiusta 9\t"}));

        // The first five fields are exactly what estrai prints for the same questions.
        const cUscita e = tqbanca({"estrai", "--cartella", PercorsoProgramma("."), "--banca", "tq_d.bin",
                                   "--ordine", "3", "--risposte-in-ordine"});
        for (const QString& r : u.righe)
            QVERIFY2(e.righe.contains(r.section('\t', 0, 4)), qPrintable(r));

        u = tqbanca(base +
                    QStringList{"--data", "2025-01-31", "--numero", "4", "--argomento", "2", "--seme", "3"});
        QCOMPARE(u.codice, 0);
        QCOMPARE(u.righe.size(), 4);
        QCOMPARE(u.righe[0].section('\t', 0, 0), QString("5"));
        QCOMPARE(u.righe[0].section('\t', 5), QString("0.7594"));
        QCOMPARE(u.righe[1].section('\t', 0, 0), QString("4"));
        QCOMPARE(u.righe[1].section('\t', 5), QString("0.8942"));
        for (const QString& r : u.righe.mid(2))
            QVERIFY(r.endsWith('\t'));

        // The states rebuilt from the answers: one line per question seen.
        u = tqbanca(base + QStringList{"--data", "2025-01-20", "--stati"});
        QCOMPARE(u.codice, 0);
        QCOMPARE(u.righe.size(), 4);
        const QStringList uno = u.righe[0].split('\t');
        QCOMPARE(uno.size(), 9);
        QCOMPARE(uno[0], QString("1"));
        QCOMPARE(uno.mid(2),
                 (QStringList{"2.3065", "2.1181", alle(10, 10).toString(Qt::ISODate), "1", "0", "0.7689",
                              QDateTime(QDate(2025, 1, 12), QTime(17, 21, 21, 600)).toString(Qt::ISODate)}));
        QCOMPARE(u.righe[1].section('\t', 0, 0), QString("2"));
        QCOMPARE(u.righe[1].section('\t', 6, 6), QString("1"));
    }

    void tqbancaRipassoRefuses_data() {
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<QString>("messaggio");
        const QString dataSbagliata = "tqbanca: --data vuole una data nella forma AAAA-MM-GG, non \"%1\"\n";
        for (const char* d : {"2025-02-30", "20250120", "2025-1-20", "ieri", ""})
            QTest::newRow(qPrintable(QStringLiteral("--data %1").arg(d)))
                << QStringList{"--banca", "tq_d.bin", "--data", d} << dataSbagliata.arg(d);
        for (const char* d : {"-0001-01-01", "1899-12-31"})
            QTest::newRow(qPrintable(QStringLiteral("--data %1").arg(d)))
                << QStringList{"--banca", "tq_d.bin", "--data", d}
                << QStringLiteral("tqbanca: --data vuole un anno da 1900 a 9999, non \"%1\"\n").arg(d);
        QTest::newRow("a bank that is not there") << QStringList{"--banca", "manca.bin"} << "manca.bin";
        QTest::newRow("a bank given as a path") << QStringList{"--banca", "../tq_d.bin"} << "senza percorso";
        QTest::newRow("an empty bank") << QStringList{"--banca", "vuota.bin"} << "non contiene quesiti";
        QTest::newRow("an unreadable history")
            << QStringList{"--banca", "rotta.bin"} << "tqbanca: impossibile leggere lo storico ";
        QTest::newRow("a negative number")
            << QStringList{"--banca", "tq_d.bin", "--numero", "-1"} << "--numero";
        QTest::newRow("no bank") << QStringList{"--data", "2025-01-20"} << "uso: tqbanca ripasso";
    }
    void tqbancaRipassoRefuses() {
        QFETCH(QStringList, argomenti);
        QFETCH(QString, messaggio);
        preparaBanca();
        QVERIFY(ScriviFile(PercorsoProgramma("vuota.bin"), "AM:Niente\r\n"));
        QVERIFY(ScriviFile(PercorsoProgramma("rotta.bin"), bancaProva()));
        QVERIFY(ScriviFile(PercorsoProgramma("rotta.storia.db"), QByteArray(4096, 'x')));
        const cUscita u = tqbanca(QStringList{"ripasso", "--cartella", PercorsoProgramma(".")} + argomenti);
        QCOMPARE(u.codice, 1);
        QVERIFY(u.righe.isEmpty());
        QVERIFY2(u.errori.contains(messaggio), qPrintable(u.errori));
    }
};

QTEST_MAIN(TestRipasso)
#include "tst_ripasso.moc"
