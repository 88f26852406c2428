// The progress window's study calendar (answers per day, streaks of study days, the tab that paints
// them with the days left to the exam) and its memory tab (the parameters in use, a fit on request).
#include "aiutiui.h"

#include "common/cartella.h"
#include "common/orologio.h"
#include "history/cstoria.h"
#include "memory/adattamento.h"
#include "progress/calendario.h"
#include "progress/frmprogressi.h"
#include "progress/vistacalendario.h"
#include "state/modglobal.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolTip>
#include <QtTest>

using namespace ModCalendario;

namespace {

const QDate kOggi(2026, 3, 10);
using Mappa = QMap<QDate, qint32>;

Mappa Studio(const QList<int>& indietro) {
    QMap<QDate, qint32> g;
    for (int n : indietro)
        g[kOggi.addDays(-n)] += 2;
    return g;
}

// A test of that kind on a day, with its answers (question position, outcome) a minute apart.
void ScriviTest(cStoria& s, const QDateTime& inizio, const QString& modo,
                const QList<QPair<qint32, QString>>& risposte) {
    cStoria::cTest t;
    t.banca = "b.txt";
    t.inizio = inizio;
    t.modo = modo;
    QList<cStoria::cQuesito> quesiti;
    for (const auto& r : risposte)
        if (quesiti.isEmpty() || quesiti.last().posizione < r.first)
            quesiti << cStoria::cQuesito{r.first, r.first, "k" + QByteArray::number(r.first), 1, 1, 0, {}};
    t.quesiti = qint32(quesiti.size());
    const qint64 id = s.NuovoTest(t, quesiti);
    int minuti = 0;
    for (const auto& [posizione, esito] : risposte) {
        cStoria::cRisposta r;
        r.test = id;
        r.posizione = posizione;
        r.codice = posizione;
        r.chiave = "k" + QByteArray::number(posizione);
        r.argomento = 1;
        r.data = 1;
        r.corretta = 1;
        r.esito = esito;
        r.ora = inizio.addSecs(60 * minuti++);
        QVERIFY(s.Registra(r, 0, 0, 0));
    }
    QVERIFY(s.Concludi(id, inizio.addSecs(3600), 1, 0, 0));
}

// A bank of one question and a history over the last days before kOggi (18:00, set on the clock):
// 400 days ago 1 answer; 5, 4 and 3 days ago 2 each; yesterday an exam with 4; today 8.
void ScriviStoriaProva() {
    cOrologio::Imposta(QDateTime(kOggi, QTime(18, 0)));
    Aiuti::ScriviFile(PercorsoProgramma("b.txt"),
                      Aiuti::Banca({"AM:Argomento", "QI:1,1,1,1", "QD:Domanda", "R1:Sì", "R2:No"}));
    ModGlobal::gNomeFile = "b.txt";
    {
        cStoria s(cStoria::PercorsoPer("b.txt"));
        if (!s.Aperta()) return;
        ScriviTest(s, QDateTime(kOggi.addDays(-400), QTime(9, 0)), "allenamento", {{1, "esatta"}});
        for (int n : {5, 4, 3})
            ScriviTest(s, QDateTime(kOggi.addDays(-n), QTime(9, 0)), "allenamento",
                       {{1, "esatta"}, {2, "errata"}, {3, "rinviata"}});
        ScriviTest(s, QDateTime(kOggi.addDays(-1), QTime(9, 0)), "esame",
                   {{1, "errata"},
                    {1, "esatta"},
                    {2, "esatta"},
                    {2, "non data"},
                    {3, "esatta"},
                    {4, "esatta"},
                    {5, "errata"}});
        ScriviTest(s, QDateTime(kOggi, QTime(9, 0)), "allenamento",
                   {{1, "esatta"},
                    {2, "esatta"},
                    {3, "esatta"},
                    {4, "errata"},
                    {5, "esatta"},
                    {6, "esatta"},
                    {7, "esatta"},
                    {8, "esatta"}});
    }
}

} // namespace

class TestCalendario : public QObject {
    Q_OBJECT

private slots:
    void serie_data() {
        QTest::addColumn<Mappa>("giorni");
        QTest::addColumn<int>("attuale");
        QTest::addColumn<int>("massima");
        QTest::newRow("nessun giorno") << Studio({}) << 0 << 0;
        QTest::newRow("solo oggi") << Studio({0}) << 1 << 1;
        QTest::newRow("fino a ieri, oggi non ancora") << Studio({1, 2}) << 2 << 2;
        QTest::newRow("interrotta l'altroieri") << Studio({2, 3, 4}) << 0 << 3;
        QTest::newRow("la più lunga prima") << Studio({0, 1, 6, 7, 8, 9, 10}) << 2 << 5;
        QTest::newRow("più volte lo stesso giorno") << Studio({0, 0, 1}) << 2 << 2;
        QTest::newRow("giorni futuri non contano") << Studio({-1, -2, 0}) << 1 << 1;
        QTest::newRow("a cavallo d'anno e di febbraio")
            << Studio({int(QDate(2025, 12, 30).daysTo(kOggi)), int(QDate(2025, 12, 31).daysTo(kOggi)),
                       int(QDate(2026, 1, 1).daysTo(kOggi)), 10, 9, 8})
            << 0 << 3;
    }
    void serie() {
        QFETCH(Mappa, giorni);
        QFETCH(int, attuale);
        QFETCH(int, massima);
        const cSerie s = Serie(giorni, kOggi);
        QCOMPARE(s.attuale, attuale);
        QCOMPARE(s.massima, massima);
    }

    // Days are the candidate's own: an answer just before and one just after local midnight fall on two.
    void giorniLocali() {
        const QDate d(2026, 3, 28);
        const auto alle = [](const QDate& g, int ora, int minuto) {
            return QDateTime(g, QTime(ora, minuto)).toMSecsSinceEpoch();
        };
        const QMap<QDate, qint32> g = RispostePerGiorno({{"a", alle(d, 23, 59), -1, 1, true},
                                                         {"b", alle(d.addDays(1), 0, 1), -1, 1, false},
                                                         {"c", alle(d.addDays(1), 12, 0), -1, 1, true}});
        QCOMPARE(g, (QMap<QDate, qint32>{{d, 1}, {d.addDays(1), 2}}));
    }

    void testi_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("esame");
        QTest::newRow("uno") << 1 << "Serie attuale: 1 giorno di studio di fila - la più lunga: 1 giorno"
                             << "Esame domani";
        QTest::newRow("zero") << 0 << "Serie attuale: 0 giorni di studio di fila - la più lunga: 0 giorni"
                              << "Esame oggi";
        QTest::newRow("molti") << 40 << "Serie attuale: 40 giorni di studio di fila - la più lunga: 40 giorni"
                               << "Esame tra 40 giorni";
        QTest::newRow("esame passato") << -3 << ""
                                       << "";
    }
    void testi() {
        QFETCH(int, n);
        QFETCH(QString, serie);
        QFETCH(QString, esame);
        if (n >= 0) QCOMPARE(TestoSerie({n, n}), serie);
        QCOMPARE(TestoEsame(kOggi.addDays(n), kOggi), esame);
        QCOMPARE(TestoEsame(QDate(), kOggi), QString());
    }

    // The tab on a real history: a changed exam answer counted once, put-offs and blanks not at all.
    void scheda() {
        cAmbienteFinestre ambiente;
        struct cFine {
            ~cFine() { cOrologio::Ripristina(); }
        } fine;
        ScriviStoriaProva();
        frmProgressi f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto* schede = f.findChild<QTabWidget*>("tabProgressi");
        QWidget* pagina = f.findChild<QWidget*>("pagCalendario");
        QVERIFY(pagina);
        schede->setCurrentWidget(pagina);
        QCOMPARE(schede->tabText(schede->currentIndex()), QString("Ca&lendario"));
        QCOMPARE(f.findChild<QLabel*>("lbSerie")->text(),
                 QString("Serie attuale: 2 giorni di studio di fila - la più lunga: 3 giorni"));
        QCOMPARE(f.findChild<QLabel*>("lbAnno")->text(),
                 QString("Nell'ultimo anno: 18 risposte in 5 giorni di studio"));
        auto* esame = f.findChild<QLabel*>("lbEsameCalendario");
        QVERIFY(!esame->isVisible());

        auto* vista = f.findChild<cVistaCalendario*>("picCalendario");
        QVERIFY(vista);
        QCOMPARE(vista->accessibleDescription(),
                 QString("Nell'ultimo anno: 18 risposte in 5 giorni di studio"));
        // A year back: the day after the date a year ago is the first square, Monday on top.
        QVERIFY(vista->Cella(kOggi.addYears(-1)).isEmpty());
        QVERIFY(vista->Cella(kOggi.addDays(1)).isEmpty());
        for (const QDate& d :
             {kOggi, kOggi.addDays(-1), kOggi.addYears(-1).addDays(1), QDate(2025, 12, 31)}) {
            const QRect r = vista->Cella(d);
            QVERIFY(!r.isEmpty());
            QCOMPARE(vista->GiornoIn(r.center()), d);
        }
        QCOMPARE(vista->Cella(QDate(2026, 3, 9)).top(), vista->Cella(QDate(2026, 3, 2)).top()); // two Mondays
        QCOMPARE(vista->Cella(QDate(2026, 3, 2)).left(),
                 vista->Cella(QDate(2026, 3, 8)).left()); // Monday to Sunday
        QVERIFY(vista->Cella(QDate(2026, 3, 9)).left() > vista->Cella(QDate(2026, 3, 8)).left());

        // Colour steps by quarters of the busiest day (8 answers today), none for no answers.
        const QImage quadro = vista->grab().toImage();
        const auto colore = [&](const QDate& d) { return quadro.pixelColor(vista->Cella(d).center()); };
        QCOMPARE(colore(kOggi), QColor(0x21, 0x6e, 0x39));             // 8 of 8
        QCOMPARE(colore(kOggi.addDays(-1)), QColor(0x40, 0xc4, 0x63)); // 4 of 8
        QCOMPARE(colore(kOggi.addDays(-3)), QColor(0x9b, 0xe9, 0xa8)); // 2 of 8
        QCOMPARE(colore(kOggi.addDays(-2)), QColor(0xeb, 0xed, 0xf0));

        // Hovering a day tells its answers.
        QHelpEvent aiuto(QEvent::ToolTip, vista->Cella(kOggi.addDays(-1)).center(),
                         vista->mapToGlobal(vista->Cella(kOggi.addDays(-1)).center()));
        QApplication::sendEvent(vista, &aiuto);
        QTRY_COMPARE(QToolTip::text(), QString("lunedì 9 marzo 2026: 4 risposte"));
        QToolTip::hideText();

        // An exam ten days ahead: said above, its days outlined and the exam day marked on the map.
        const int larghezza = vista->sizeHint().width();
        ModVistaCalendario::ImpostaEsame(pagina, kOggi.addDays(10));
        QCOMPARE(esame->text(), QString("Esame tra 10 giorni"));
        QVERIFY(esame->isVisible());
        QCOMPARE(vista->accessibleDescription(),
                 QString("Nell'ultimo anno: 18 risposte in 5 giorni di studio. Esame tra 10 giorni"));
        QVERIFY(vista->sizeHint().width() > larghezza);
        QVERIFY(!vista->Cella(kOggi.addDays(10)).isEmpty());
        QVERIFY(vista->Cella(kOggi.addDays(11)).isEmpty());
        QTRY_COMPARE(vista->size(), vista->sizeHint());
        QCOMPARE(vista->grab().toImage().pixelColor(vista->Cella(kOggi.addDays(10)).center()),
                 QColor(0xd7, 0x30, 0x27));
        // Too far ahead for the map: said, not painted; past: neither.
        ModVistaCalendario::ImpostaEsame(pagina, kOggi.addDays(200));
        QCOMPARE(esame->text(), QString("Esame tra 200 giorni"));
        QCOMPARE(vista->sizeHint().width(), larghezza);
        ModVistaCalendario::ImpostaEsame(pagina, kOggi.addDays(-1));
        QVERIFY(!esame->isVisible());
        QCOMPARE(vista->sizeHint().width(), larghezza);
    }

    // The memory tab: which parameters the review uses and why, the fit's figures, a fit on request.
    void schedaMemoria() {
        cAmbienteFinestre ambiente;
        struct cFine {
            ~cFine() { cOrologio::Ripristina(); }
        } fine;
        ScriviStoriaProva();
        const auto testi = [](const frmProgressi& f) {
            QStringList t;
            for (const char* nome : {"lbMemoria", "lbConfronto"}) {
                auto* l = f.findChild<QLabel*>(nome);
                if (l->isVisibleTo(l->parentWidget())) t << l->text();
            }
            return t;
        };
        {
            frmProgressi f;
            QCOMPARE(testi(f),
                     QStringList{"Il ripasso usa i parametri predefiniti della memoria: l'adattamento si "
                                 "fa da sé quando le risposte sono almeno 1000."});
            f.show();
            auto* schede = f.findChild<QTabWidget*>("tabProgressi");
            schede->setCurrentWidget(f.findChild<QWidget*>("pagMemoria"));
            QTest::mouseClick(f.findChild<QPushButton*>("cmdAdatta"), Qt::LeftButton);
            QCOMPARE(testi(f),
                     QStringList{"Il ripasso usa i parametri predefiniti della memoria: servono almeno "
                                 "1000 risposte, ce ne sono 19."});
            QVERIFY(QFile::exists(PercorsoProgramma("b.memoria")));

            QVERIFY(QFile::remove(PercorsoProgramma("b.memoria")));
            QVERIFY(QDir(PercorsoProgramma("")).mkdir("b.memoria"));
            QTest::mouseClick(f.findChild<QPushButton*>("cmdAdatta"), Qt::LeftButton);
            QCOMPARE(ambiente.registro.messaggi.size(), 1);
            QCOMPARE(ambiente.registro.messaggi[0].titolo, QString("Attenzione!"));
            QVERIFY(ambiente.registro.messaggi[0].testo.startsWith(
                "L'adattamento della memoria non può essere salvato ("));
            QVERIFY(QDir(PercorsoProgramma("")).rmdir("b.memoria"));
        }
        ModAdattamento::cRisultato r;
        r.w = ModFsrs::cParametri::Predefiniti().w;
        r.w[20] = 0.3;
        r.ripassi = 1200;
        r.storia = 19;
        r.quando = QDateTime(kOggi, QTime(8, 30));
        r.prova = {0.41234, 0.36, 240};
        r.provaPredefiniti = {0.5, 0.4, 240};
        for (bool usato : {true, false}) {
            r.usato = usato;
            r.nota =
                usato
                    ? QString()
                    : "i parametri adattati non prevedono le risposte tenute da parte meglio dei predefiniti";
            QString errore;
            QVERIFY(ModAdattamento::Salva(PercorsoProgramma("b.memoria"), r, errore));
            frmProgressi f;
            QCOMPARE(testi(f),
                     (QStringList{
                         usato ? "Il ripasso usa i parametri della memoria adattati alle tue risposte."
                               : "Il ripasso usa i parametri predefiniti della memoria: i parametri adattati "
                                 "non prevedono le risposte tenute da parte meglio dei predefiniti.",
                         "Ultimo adattamento: 10/03/2026 08:30, su 1200 risposte. Previsioni delle 240 "
                         "risposte tenute da parte: con i parametri predefiniti log loss 0,5000, RMSE "
                         "0,4000; con quelli adattati log loss 0,4123, RMSE 0,3600 (più bassi è meglio)."}));
        }
    }
};

QTEST_MAIN(TestCalendario)
#include "tst_calendario.moc"
