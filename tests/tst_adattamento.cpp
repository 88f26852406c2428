// The memory fitted to the candidate: simulated learners whose memory follows the model with known
// parameters unlike the defaults, the reviews the fit counts, and which parameters the review uses.
#include "aiuti.h"

#include "bank/aggiornamento.h"
#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "common/orologio.h"
#include "history/cstoria.h"
#include "memory/adattamento.h"
#include "memory/ripasso.h"
#include "state/modglobal.h"

#include <QtTest>
#include <random>

using namespace ModAdattamento;
using ModFsrs::cParametri;

namespace {

const QDateTime kInizio(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);

// A learner answering `quesiti` questions `volte` times each, at intervals spread around the moment
// their true recall falls to 0.9, so that recall at the reviews ranges widely; right or wrong as the
// true model draws it.
QList<cStoria::cRipasso> Simula(const cParametri& vero, quint32 seme, int quesiti, int volte) {
    std::mt19937 caso(seme);
    std::uniform_real_distribution<double> fattore(0.15, 3.0), inizio(0.0, 90.0), uno(0.0, 1.0);
    QList<cStoria::cRipasso> ripassi;
    for (int q = 0; q < quesiti; ++q) {
        const QByteArray chiave = "s" + QByteArray::number(seme) + "q" + QByteArray::number(q);
        ModFsrs::cStatoMemoria stato;
        QDateTime ora = kInizio.addSecs(qint64(inizio(caso) * 86400));
        for (int v = 0; v < volte; ++v) {
            const bool esatta =
                stato.Nuovo() ? uno(caso) < 0.6 : uno(caso) < ModFsrs::RecuperoIl(stato, ora, vero);
            ripassi.append({chiave, ora.toMSecsSinceEpoch(), -1, 1, esatta});
            stato = ModFsrs::Ripassa(stato, esatta ? ModFsrs::Voto::Bene : ModFsrs::Voto::DiNuovo, ora, vero);
            const double giorni = std::max(ModFsrs::Intervallo(stato.stabilita, vero) * fattore(caso), 0.6);
            ora = ora.addSecs(qint64(giorni * 86400));
        }
    }
    return ripassi;
}

// Reviews written into a bank's store as one practice test answers them.
bool ScriviStoria(const QString& percorso, const QList<cStoria::cRipasso>& ripassi) {
    cStoria storia(percorso);
    cStoria::cTest t;
    t.banca = "b.txt";
    t.inizio = kInizio;
    t.modo = "allenamento";
    const qint64 id = storia.NuovoTest(t, {});
    qint32 posizione = 0;
    for (const auto& r : ripassi) {
        cStoria::cRisposta a;
        a.test = id;
        a.posizione = ++posizione;
        a.codice = 1;
        a.chiave = r.chiave;
        a.argomento = r.argomento;
        a.data = r.esatta ? 1 : 2;
        a.corretta = 1;
        a.esito = r.esatta ? "esatta" : "errata";
        a.ora = QDateTime::fromMSecsSinceEpoch(r.ora, Qt::UTC);
        if (!storia.Registra(a, 0, 0, 0)) return false;
    }
    return true;
}

cParametri Con(std::initializer_list<std::pair<int, double>> cambi) {
    cParametri p = cParametri::Predefiniti();
    for (const auto& [i, v] : cambi)
        p.w[size_t(i)] = v;
    return p;
}

} // namespace

Q_DECLARE_METATYPE(ModFsrs::cParametri)

class TestAdattamento : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path())); // not the user's settings
        cOrologio::Imposta(QDateTime(QDate(2026, 12, 1), QTime(10, 0)));
    }
    void cleanupTestCase() { cOrologio::Ripristina(); }

    void apprendenteSimulato_data() {
        QTest::addColumn<cParametri>("vero");
        // Each far from the defaults where they matter most: first stabilities, growth, decay.
        QTest::newRow("dimentica presto")
            << Con({{0, 0.05}, {1, 0.3}, {2, 0.6}, {3, 2.0}, {8, 1.2}, {20, 0.45}});
        QTest::newRow("ricorda a lungo")
            << Con({{0, 2.0}, {1, 5.0}, {2, 12.0}, {3, 25.0}, {8, 2.3}, {20, 0.7}});
    }
    void apprendenteSimulato() {
        QFETCH(cParametri, vero);
        const QList<cStoria::cRipasso> storia = Simula(vero, 1, 300, 6);
        QVERIFY(storia.size() >= RipassiMinimi);
        const cRisultato r = Adatta(storia);
        QVERIFY2(r.usato, qPrintable(r.nota));
        QVERIFY(r.prova.logLoss < r.provaPredefiniti.logLoss);
        for (size_t i = 0; i < r.w.size(); ++i) {
            QVERIFY2(r.w[i] >= Minimi()[i] && r.w[i] <= Massimi()[i], qPrintable(QString::number(i)));
        }

        // Reviews the fit never saw, of other questions by the same learner.
        const QList<cStoria::cRipasso> nuove = Simula(vero, 2, 300, 6);
        cParametri adattati = cParametri::Predefiniti();
        adattati.w = r.w;
        const cMisura prima = Misura(nuove, cParametri::Predefiniti()), dopo = Misura(nuove, adattati),
                      ideale = Misura(nuove, vero);
        qInfo("%s: log loss %.4f -> %.4f (vero %.4f), RMSE %.4f -> %.4f (vero %.4f), %d previsioni, %lld ms",
              QTest::currentDataTag(), prima.logLoss, dopo.logLoss, ideale.logLoss, prima.rmse, dopo.rmse,
              ideale.rmse, dopo.previsioni, r.millisecondi);
        QVERIFY(dopo.logLoss < prima.logLoss);
        QVERIFY(dopo.rmse < prima.rmse);
        // Most of the way from the defaults to the truth.
        QVERIFY(prima.logLoss - dopo.logLoss > 0.5 * (prima.logLoss - ideale.logLoss));
    }

    void troppoPocheRisposte() {
        const QList<cStoria::cRipasso> storia = Simula(Con({{20, 0.4}}), 3, 100, 5);
        const cRisultato r = Adatta(storia);
        QVERIFY(!r.usato);
        QCOMPARE(r.w, cParametri::Predefiniti().w);
        QCOMPARE(r.nota, QStringLiteral("servono almeno 1000 risposte, ce ne sono 500"));
    }

    // A learner who is the model with its defaults: no fit can honestly beat them by much, and one
    // that does not is not used.
    void predefinitiGiaGiusti() {
        const cRisultato r = Adatta(Simula(cParametri::Predefiniti(), 4, 300, 5));
        if (!r.usato)
            QCOMPARE(
                r.nota,
                QStringLiteral(
                    "i parametri adattati non prevedono le risposte tenute da parte meglio dei predefiniti"));
        else
            QVERIFY(r.prova.logLoss < r.provaPredefiniti.logLoss && r.prova.rmse < r.provaPredefiniti.rmse);
    }

    // An exam keeps a row for every change of answer; a practice test repeating a question is two reviews.
    void ripassiUnici() {
        Aiuti::cCartellaProva cartella;
        cStoria storia(cartella.Percorso("b.storia.db"));
        QVERIFY(storia.Aperta());
        const auto test = [&](const QString& modo) {
            cStoria::cTest t;
            t.banca = "b.txt";
            t.inizio = kInizio;
            t.modo = modo;
            return storia.NuovoTest(t, {{1, 1, "k1", 1, 1, 0, {}}, {2, 2, "k2", 1, 2, 0, {}}});
        };
        const qint64 esame = test("esame"), allenamento = test("allenamento");
        int minuti = 0;
        const auto risposta = [&](qint64 id, qint32 pos, const QByteArray& chiave, const QString& esito) {
            cStoria::cRisposta a;
            a.test = id;
            a.posizione = pos;
            a.codice = pos;
            a.chiave = chiave;
            a.argomento = 1;
            a.data = 1;
            a.corretta = 1;
            a.esito = esito;
            a.ora = kInizio.addSecs(60 * ++minuti);
            QVERIFY(storia.Registra(a, 0, 0, 0));
        };
        risposta(esame, 1, "k1", "errata");
        risposta(esame, 1, "k1", "esatta"); // changed: counts as right, once
        risposta(esame, 2, "k2", "esatta");
        risposta(esame, 2, "k2", "non data"); // cleared: no review
        risposta(allenamento, 1, "k1", "esatta");
        risposta(allenamento, 2, "k2", "errata");
        risposta(allenamento, 2, "k2", "rinviata");
        const QList<cStoria::cRipasso> r = RipassiUnici(storia);
        QStringList visti;
        for (const auto& x : r)
            visti << QString::fromLatin1(x.chiave) + (x.esatta ? "+" : "-");
        QCOMPARE(visti, (QStringList{"k1+", "k1+", "k2-"}));
    }

    // The parameters the review uses: a kept fit that predicts better, otherwise the defaults; a
    // history grown by half since the fit is fitted again (here with too few answers: the defaults).
    void parametriInUso_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint64>("righe");
        QTest::addColumn<bool>("adattati");
        QTest::addColumn<bool>("riadattato");
        const QByteArray w =
            "w=0.3 1.2931 2.3065 8.2956 6.4133 0.8334 3.0194 0.001 1.8722 0.1666 0.796 1.4835 "
            "0.0614 0.2629 1.6483 0.6014 1.8729 0.5425 0.0912 0.0658 0.25\n";
        const QByteArray buono = "versione=1\n" + w + "ripassi=1000\nstoria=1000\nusato=1\n";
        QTest::newRow("nessun file") << QByteArray() << qint64(10) << false << false;
        QTest::newRow("adattati migliori") << buono << qint64(1499) << true << false;
        QTest::newRow("non migliori")
            << QByteArray("versione=1\n" + w + "storia=1000\nusato=0\n") << qint64(1000) << false << false;
        QTest::newRow("fuori dai limiti")
            << QByteArray(buono).replace("0.25\n", "0.95\n") << qint64(999) << false << false;
        QTest::newRow("parametri mancanti")
            << QByteArray(buono).replace(" 0.25\n", "\n") << qint64(999) << false << false;
        QTest::newRow("cresciuta della metà") << buono << qint64(1500) << false << true;
    }
    void parametriInUso() {
        QFETCH(QByteArray, file);
        QFETCH(qint64, righe);
        QFETCH(bool, adattati);
        QFETCH(bool, riadattato);
        Aiuti::cCartellaProva cartella;
        const QString percorso = PercorsoPer("b.txt");
        QCOMPARE(percorso, cartella.Percorso("b.memoria"));
        if (!file.isEmpty()) QVERIFY(Aiuti::ScriviFile(percorso, file));
        const cInUso u = ParametriDellaBanca("b.txt", righe);
        QCOMPARE(u.adattati, adattati);
        QCOMPARE(u.parametri.w[20], adattati ? 0.25 : cParametri::Predefiniti().w[20]);
        QCOMPARE(u.parametri.ritenzione, ModRipasso::Ritenzione());
        const QByteArray dopo = Aiuti::LeggiFile(percorso);
        QCOMPARE(dopo != file, riadattato);
        if (riadattato) {
            QCOMPARE(Leggi(percorso)->nota, QStringLiteral("servono almeno 1000 risposte, ce ne sono 0"));
            QCOMPARE(Leggi(percorso)->w, cParametri::Predefiniti().w);
        }
    }

    void salvaELeggi() {
        Aiuti::cCartellaProva cartella;
        cRisultato r = Adatta(Simula(Con({{20, 0.4}, {8, 1.4}}), 5, 250, 5));
        r.storia = 1300;
        QString errore;
        QVERIFY2(Salva(cartella.Percorso("x.memoria"), r, errore), qPrintable(errore));
        const auto letto = Leggi(cartella.Percorso("x.memoria"));
        QVERIFY(letto);
        QCOMPARE(letto->w, r.w);
        QCOMPARE(letto->usato, r.usato);
        QCOMPARE(letto->storia, 1300);
        QCOMPARE(letto->ripassi, 1250);
        QCOMPARE(letto->prova.previsioni, r.prova.previsioni);
        QCOMPARE(letto->prova.logLoss, r.prova.logLoss);
        QCOMPARE(letto->nota, r.nota);
        QVERIFY(!Salva(cartella.Percorso("manca/x.memoria"), r, errore));
    }

    // The bank tool on a history: what it prints, what it keeps, and its failures.
    void strumento() {
        Aiuti::cCartellaProva cartella;
        QVERIFY(
            Aiuti::ScriviFile(cartella.Percorso("b.txt"),
                              Aiuti::Banca({"AM:Argomento", "QI:1,1,1,1", "QD:Domanda", "R1:Sì", "R2:No"})));
        const auto tqbanca = [&](const QStringList& altri) {
            return Aiuti::Esegui(
                Aiuti::Programma("tqbanca"),
                QStringList{"memoria", "--cartella", cartella.Percorso(""), "--banca", "b.txt"} + altri,
                QString(), 0, QStringList{"XDG_CONFIG_HOME=" + m_config.path()});
        };
        QStringList w;
        for (double x : cParametri::Predefiniti().w)
            w << QString::number(x, 'f', 4);
        const QString predefiniti = "parametri: predefiniti\nw: " + w.join(' ') + "\nritenzione: 0.90\n";

        auto e = tqbanca({});
        QCOMPARE(e.codice, 0);
        QCOMPARE(e.uscita, predefiniti + "risposte: 0\nsulla storia: nessuna risposta da prevedere\n");
        QVERIFY(!QFile::exists(cartella.Percorso("b.memoria")));

        const cParametri vero = Con({{0, 0.05}, {1, 0.3}, {2, 0.6}, {3, 2.0}, {8, 1.2}, {20, 0.45}});
        QVERIFY(ScriviStoria(cartella.Percorso("b.storia.db"), Simula(vero, 6, 30, 4)));
        e = tqbanca({"--ottimizza"});
        QCOMPARE(e.codice, 0);
        QVERIFY2(
            e.uscita.startsWith("adattamento: non fatto, servono almeno 1000 risposte, ce ne sono 120\n" +
                                predefiniti + "risposte: 120\nsulla storia: log loss "),
            qPrintable(e.uscita));

        QVERIFY(ScriviStoria(cartella.Percorso("b.storia.db"), Simula(vero, 7, 250, 5)));
        e = tqbanca({"--ottimizza"});
        QCOMPARE(e.codice, 0);
        const QStringList righe = e.uscita.split('\n');
        QVERIFY2(righe.size() == 10, qPrintable(e.uscita));
        QVERIFY2(QRegularExpression("^adattamento: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d, 1370 risposte, "
                                    "2[0-9]{2} previsioni tenute da parte, [0-9.]+ s$")
                     .match(righe[0])
                     .hasMatch(),
                 qPrintable(righe[0]));
        QVERIFY(righe[1].startsWith("tenute da parte, predefiniti: log loss 0."));
        QCOMPARE(righe[3], "usati: sì");
        QCOMPARE(righe[4], "parametri: adattati");
        QVERIFY(righe[5] != "w: " + w.join(' '));
        QCOMPARE(righe[7], "risposte: 1370");
        // Kept: the next run uses it without fitting again.
        const QByteArray kept = Aiuti::LeggiFile(cartella.Percorso("b.memoria"));
        e = tqbanca({});
        QCOMPARE(e.codice, 0);
        QCOMPARE(e.uscita, righe.join('\n'));
        QCOMPARE(Aiuti::LeggiFile(cartella.Percorso("b.memoria")), kept);

        // A fit that cannot be kept is an error.
        QVERIFY(QFile::remove(cartella.Percorso("b.memoria")));
        QVERIFY(QDir(cartella.Percorso("")).mkdir("b.memoria"));
        e = tqbanca({"--ottimizza"});
        QCOMPARE(e.codice, 1);
        QVERIFY2(e.errori.startsWith("tqbanca: impossibile salvare l'adattamento " +
                                     cartella.Percorso("b.memoria")),
                 qPrintable(e.errori));

        e = tqbanca({"--veloce"});
        QCOMPARE(e.codice, 1);
        QVERIFY(!e.errori.isEmpty());
    }

    // The daily review schedules with the kept fit when it predicts better, with the defaults otherwise.
    void ripassoConAdattati() {
        Aiuti::cCartellaProva cartella;
        QVERIFY(
            Aiuti::ScriviFile(cartella.Percorso("b.txt"),
                              Aiuti::Banca({"AM:Argomento", "QI:1,1,1,1", "QD:Domanda", "R1:Sì", "R2:No"})));
        ModGlobal::gNomeFile = "b.txt";
        cDocumento d;
        d.LoadFromText(cartella.Percorso("b.txt"));
        const QByteArray chiave = ChiaveQuesito(*d.Quesiti()->Item(1));
        const QList<cStoria::cRipasso> storia = {
            {chiave, kInizio.toMSecsSinceEpoch(), -1, 1, true},
            {chiave, kInizio.addDays(3).toMSecsSinceEpoch(), -1, 1, true}};
        QVERIFY(ScriviStoria(cartella.Percorso("b.storia.db"), storia));
        const QDate giorno = kInizio.date().addDays(5);
        const auto atteso = [&](const cParametri& p) {
            const auto s = ModRipasso::Stati(storia, p).value(chiave);
            return ModFsrs::RecuperoIl(s, ModRipasso::FineGiorno(giorno), p);
        };
        const cParametri predefiniti = ModRipasso::Parametri();
        QCOMPARE(ModRipasso::RecuperoPerArgomento(giorno).value(1), atteso(predefiniti));
        QVERIFY(atteso(predefiniti) >= predefiniti.ritenzione);
        QCOMPARE(ModRipasso::DaRipassareIl(0, giorno), 0);

        cRisultato r;
        r.w = Con({{2, 0.3}, {10, 0.001}, {20, 0.6}}).w;
        r.storia = 2;
        r.usato = true;
        QString errore;
        QVERIFY(Salva(PercorsoPer("b.txt"), r, errore));
        cParametri adattati = predefiniti;
        adattati.w = r.w;
        QCOMPARE(ModRipasso::RecuperoPerArgomento(giorno).value(1), atteso(adattati));
        QVERIFY(atteso(adattati) < predefiniti.ritenzione);
        QCOMPARE(ModRipasso::DaRipassareIl(0, giorno), 1);

        r.usato = false;
        QVERIFY(Salva(PercorsoPer("b.txt"), r, errore));
        QCOMPARE(ModRipasso::RecuperoPerArgomento(giorno).value(1), atteso(predefiniti));
    }

private:
    QTemporaryDir m_config;
};

QTEST_GUILESS_MAIN(TestAdattamento)
#include "tst_adattamento.moc"
