// The memory model that schedules reviews: its formulas against values worked out by hand from the
// published FSRS-6 definitions with the default parameters, and a simulated learner whose recall
// follows the model, to show that reviewing when recall falls to the target keeps it there.
#include "memory/fsrs.h"

#include <QtTest>
#include <random>

using namespace ModFsrs;

Q_DECLARE_METATYPE(ModFsrs::Voto)

namespace {

// Default parameters shared by every test; a test that needs another target retention copies this
// into a local cParametri and changes the copy.
const cParametri kPar = cParametri::Predefiniti();
// A fixed start in UTC, so addDays always adds exactly 24 hours and the elapsed days in the hand
// calculations stay whole numbers.
const QDateTime kInizio(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);

// Hand values are written to 7-10 digits.
bool Vicino(double ottenuto, double atteso) {
    // The tolerance is absolute up to 1 and relative beyond it: an expected 0.9 allows 1e-6, an
    // expected 51.25386165 allows about 5.1e-5.
    return qAbs(ottenuto - atteso) <= 1e-6 * qMax(1.0, qAbs(atteso));
}

// Twelve significant digits, enough to show a difference that is smaller than the tolerance.
QByteArray Diversi(double ottenuto, double atteso) {
    return QByteArray::number(ottenuto, 'g', 12) + " != " + QByteArray::number(atteso, 'g', 12);
}

// A macro rather than a function, so QVERIFY2 reports the failing line of the test itself.
#define VICINO(ottenuto, atteso) QVERIFY2(Vicino(ottenuto, atteso), Diversi(ottenuto, atteso).constData())

// S = 10, D = 5, last seen at kInizio: recall is exactly 0.9 ten days later.
cStatoMemoria StatoNoto() {
    cStatoMemoria s;
    s.stabilita = 10;
    s.difficolta = 5;
    s.ultimo = kInizio;
    // ripassi and errori are nonzero so the tests can check that a review adds exactly one to
    // each.
    s.ripassi = 3;
    s.errori = 1;
    return s;
}

} // namespace

class TestFsrs : public QObject {
    Q_OBJECT

private slots:
    // Each row holds the grade of a first review and the stability, difficulty and error count it
    // must give.
    void primoRipasso_data() {
        QTest::addColumn<Voto>("voto");
        QTest::addColumn<double>("stabilita");
        QTest::addColumn<double>("difficolta");
        QTest::addColumn<int>("errori");
        // S0 = w[G-1]; D0 = w4 - e^(w5*(G-1)) + 1 = 7.4133 - e^(0.8334*(G-1)), kept in 1..10
        QTest::newRow("again") << Voto::DiNuovo << 0.212 << 6.4133 << 1;        // 7.4133 - 1
        QTest::newRow("hard") << Voto::Difficile << 1.2931 << 5.112170706 << 0; // 7.4133 - 2.301129294
        QTest::newRow("good") << Voto::Bene << 2.3065 << 2.118103970 << 0;      // 7.4133 - 5.295196030
        QTest::newRow("easy, clamped") << Voto::Facile << 8.2956 << 1.0 << 0;   // 7.4133 - 12.18493070 < 1
    }
    void primoRipasso() {
        QFETCH(Voto, voto);
        QFETCH(double, stabilita);
        QFETCH(double, difficolta);
        QFETCH(int, errori);
        // A default-constructed state counts as new, so this call takes the first-review formulas
        // shown in the row comments.
        const cStatoMemoria s = Ripassa(cStatoMemoria(), voto, kInizio, kPar);
        VICINO(s.stabilita, stabilita);
        VICINO(s.difficolta, difficolta);
        QCOMPARE(s.ripassi, 1);
        QCOMPARE(s.errori, errori);
        QCOMPARE(s.ultimo, kInizio);
        // One review is enough for the state to stop reading as new.
        QVERIFY(!s.Nuovo());
    }

    void curvaOblio_data() {
        QTest::addColumn<double>("giorni");
        QTest::addColumn<double>("stabilita");
        QTest::addColumn<double>("recupero");
        // R = (1 + F*t/S)^-w20, F = 0.9^(-1/0.1542) - 1 = 0.9803464944
        QTest::newRow("t = S = 1") << 1.0 << 1.0 << 0.9;
        QTest::newRow("t = S = 10") << 10.0 << 10.0 << 0.9;
        QTest::newRow("t = S = 365") << 365.0 << 365.0 << 0.9;
        QTest::newRow("t = 0") << 0.0 << 10.0 << 1.0;
        // A review time earlier than the last one is treated as no time elapsed, so recall stays
        // 1.
        QTest::newRow("negative t counts as 0") << -3.0 << 10.0 << 1.0;
        // (1 + 0.9803464944 * 10/5)^-0.1542 = 2.960692989^-0.1542
        QTest::newRow("t = 2S") << 10.0 << 5.0 << 0.8458846451;
    }
    void curvaOblio() {
        QFETCH(double, giorni);
        QFETCH(double, stabilita);
        QFETCH(double, recupero);
        VICINO(Recupero(giorni, stabilita, kPar), recupero);
    }

    void intervallo_data() {
        QTest::addColumn<double>("ritenzione");
        QTest::addColumn<double>("giorni");
        // I = S/F * (r^(-1/w20) - 1), S = 10
        QTest::newRow("0.90 gives S") << 0.9 << 10.0;
        QTest::newRow("0.95 is shorter") << 0.95 << 4.025586920; // 10/0.9803464944 * 0.3946470025
        QTest::newRow("0.80 is longer") << 0.8 << 33.15959786;   // 10/0.9803464944 * (0.8^-6.485 - 1)
    }
    void intervallo() {
        QFETCH(double, ritenzione);
        QFETCH(double, giorni);
        cParametri p = kPar;
        p.ritenzione = ritenzione;
        // Intervallo inverts the curve: feeding the interval back into Recupero must return the
        // target retention.
        VICINO(Intervallo(10, p), giorni);
        VICINO(Recupero(Intervallo(10, p), 10, p), ritenzione);
    }

    void ripassoDaStatoNoto_data() {
        QTest::addColumn<int>("giorni");
        QTest::addColumn<Voto>("voto");
        QTest::addColumn<double>("stabilita");
        QTest::addColumn<double>("difficolta");
        // From StatoNoto (S = 10, D = 5), 10 days later: R = 0.9.
        // Success: S' = S*(e^w8 * (11-D) * S^-w9 * (e^(w10*(1-R)) - 1) * bonus + 1)
        //   = 10*(6.502586365 * 6 * 0.6813966593 * 0.08285383950 * bonus + 1) = 10*(2.202672948*bonus + 1)
        // Lapse: min(w11 * D^-w12 * ((S+1)^w13 - 1) * e^(w14*(1-R)), S/e^(w17*w18))
        //   = min(1.4835 * 0.9059062204 * 0.8783742972 * 1.179192639, 10/1.050723) = 1.391986973
        // Difficulty: D' = 5 - w6*(G-3)*(10-5)/9, D'' = 0.001*D0(4) + 0.999*D' with D0(4) = -4.771630703
        QTest::newRow("again") << 10 << Voto::DiNuovo << 1.391986973 << 8.341762369;  // D' = 5 + 6.0388*5/9
        QTest::newRow("hard") << 10 << Voto::Difficile << 23.24687511 << 6.665995369; // bonus 0.6014
        QTest::newRow("good") << 10 << Voto::Bene << 32.02672948 << 4.990228369;      // D' = 5
        QTest::newRow("easy") << 10 << Voto::Facile << 51.25386165 << 3.314461369;    // bonus 1.8729
        // 20 days later: R = 0.8458846451, so e^(w10*(1-R)) - 1 = e^(0.796*0.1541153549) - 1 = 0.1305178730
        //   good: 10*(6.502586365 * 6 * 0.6813966593 * 0.1305178730 + 1) = 10*(3.469823365 + 1)
        //   again: 1.4835 * 0.9059062204 * 0.8783742972 * e^(1.6483*0.1541153549) = ... * 1.289208339
        QTest::newRow("good, late") << 20 << Voto::Bene << 44.69823365 << 4.990228369;
        // Waiting longer raises the stability after a lapse too, because the factor e^(w14*(1-R))
        // grows as R falls.
        QTest::newRow("again, late") << 20 << Voto::DiNuovo << 1.521855848 << 8.341762369;
    }
    void ripassoDaStatoNoto() {
        QFETCH(int, giorni);
        QFETCH(Voto, voto);
        QFETCH(double, stabilita);
        QFETCH(double, difficolta);
        const cStatoMemoria prima = StatoNoto();
        const QDateTime quando = kInizio.addDays(giorni);
        const cStatoMemoria dopo = Ripassa(prima, voto, quando, kPar);
        VICINO(dopo.stabilita, stabilita);
        VICINO(dopo.difficolta, difficolta);
        QCOMPARE(dopo.ripassi, prima.ripassi + 1);
        // Only DiNuovo counts as an error; the other three grades leave errori unchanged.
        QCOMPARE(dopo.errori, prima.errori + (voto == Voto::DiNuovo ? 1 : 0));
        QCOMPARE(dopo.ultimo, quando);
    }

    void stessoGiorno_data() {
        QTest::addColumn<double>("prima");
        QTest::addColumn<Voto>("voto");
        QTest::addColumn<double>("dopo");
        // Twelve hours later: S' = S * e^(w17*(G-3+w18)) * S^-w19, not below S when G >= 3
        QTest::newRow("good, small S grows") << 0.5 << Voto::Bene << 0.5498762115; // 0.5*1.050723*1.046668
        // The formula would lower S here (1.050723 * 0.8594 is about 0.903), so for a grade of
        // Bene or better the old value is kept.
        QTest::newRow("good, large S kept") << 10.0 << Voto::Bene << 10.0; // factor 1.050723*0.8594 < 1
        QTest::newRow("again") << 2.0 << Voto::DiNuovo << 0.6784219063;    // 2*e^(0.5425*-1.9088)*2^-0.0658
    }
    void stessoGiorno() {
        QFETCH(double, prima);
        QFETCH(Voto, voto);
        QFETCH(double, dopo);
        cStatoMemoria s = StatoNoto();
        s.stabilita = prima;
        // Twelve hours after the last review, still on the same day, so the short-term formula
        // applies instead of the recall-based one.
        VICINO(Ripassa(s, voto, kInizio.addSecs(12 * 3600), kPar).stabilita, dopo);
    }

    void difficoltaLimitata_data() {
        QTest::addColumn<Voto>("voto");
        QTest::newRow("50 again") << Voto::DiNuovo;
        QTest::newRow("50 easy") << Voto::Facile;
    }
    void difficoltaLimitata() {
        QFETCH(Voto, voto);
        cStatoMemoria s;
        QDateTime quando = kInizio;
        // Fifty identical grades push difficulty to one bound; every step must stay within 1..10
        // and keep stability at or above 0.001.
        for (int i = 0; i < 50; ++i) {
            s = Ripassa(s, voto, quando, kPar);
            QVERIFY2(s.difficolta >= 1.0 && s.difficolta <= 10.0, QByteArray::number(s.difficolta));
            QVERIFY(s.stabilita >= 0.001);
            // Gaps cycle through 1, 2, 3, 4 and 5 days, so the reviews meet different elapsed
            // times.
            quando = quando.addDays(1 + i % 5);
        }
    }

    void votoSconosciuto_data() {
        QTest::addColumn<int>("voto");
        // Values with no enumerator in Voto; for these Ripassa must return the state unchanged.
        QTest::newRow("0") << 0;
        QTest::newRow("5") << 5;
    }
    void votoSconosciuto() {
        QFETCH(int, voto);
        const cStatoMemoria prima = StatoNoto();
        const cStatoMemoria dopo = Ripassa(prima, static_cast<Voto>(voto), kInizio.addDays(3), kPar);
        QCOMPARE(dopo.stabilita, prima.stabilita);
        QCOMPARE(dopo.difficolta, prima.difficolta);
        QCOMPARE(dopo.ripassi, prima.ripassi);
        QCOMPARE(dopo.ultimo, prima.ultimo);
    }

    void nuovoEScadenza() {
        const cStatoMemoria nuovo;
        // A state never reviewed has recall 0 and no due date.
        QCOMPARE(RecuperoIl(nuovo, kInizio, kPar), 0.0);
        QVERIFY(!Scadenza(nuovo, kPar).isValid());

        const cStatoMemoria s = StatoNoto();
        // At retention 0.9 the interval equals S, so the due date is exactly ten days after the
        // last review.
        QCOMPARE(Scadenza(s, kPar), kInizio.addDays(10)); // S = 10 at retention 0.9
        VICINO(RecuperoIl(s, kInizio.addDays(10), kPar), 0.9);
        cParametri p = kPar;
        p.ritenzione = 0.95;
        // The fractional interval of 4.025586920 days becomes milliseconds, 4.025586920 *
        // 86400000, rounded to the nearest one.
        QCOMPARE(Scadenza(s, p), kInizio.addMSecs(qRound64(4.025586920 * 86400000)));
    }

    void ricostruisci() {
        // The history mixes same-day, whole-day and part-day gaps, two lapses and every grade.
        const QList<QPair<QDateTime, Voto>> storia = {
            {kInizio, Voto::Bene},
            {kInizio.addSecs(600), Voto::DiNuovo}, // same day
            {kInizio.addDays(1), Voto::Difficile},
            {kInizio.addDays(4).addSecs(3 * 3600), Voto::Bene},
            {kInizio.addDays(9), Voto::DiNuovo},
            {kInizio.addDays(10), Voto::Facile},
            {kInizio.addDays(30), Voto::Bene},
        };
        // The expected state comes from applying Ripassa in time order; an exact QCOMPARE then
        // checks that Ricostruisci performs the same calls.
        cStatoMemoria atteso;
        for (const auto& r : storia)
            atteso = Ripassa(atteso, r.second, r.first, kPar);

        QList<QPair<QDateTime, Voto>> mescolata;
        // Shuffled out of time order, so Ricostruisci has to sort by time before replaying.
        for (int i : {4, 0, 6, 2, 5, 1, 3})
            mescolata.append(storia[i]);
        // An entry with an invalid time is dropped, so the counts stay 7 reviews and 2 errors.
        mescolata.append({QDateTime(), Voto::DiNuovo}); // no time: left out

        for (const auto& lista : {storia, mescolata}) {
            const cStatoMemoria s = Ricostruisci(lista, kPar);
            QCOMPARE(s.stabilita, atteso.stabilita);
            QCOMPARE(s.difficolta, atteso.difficolta);
            QCOMPARE(s.ripassi, 7);
            QCOMPARE(s.errori, 2);
            QCOMPARE(s.ultimo, kInizio.addDays(30));
        }
    }

    void ricostruisciTempiUguali() {
        // Same moment, two answers: the order given is the order applied.
        const QDateTime poi = kInizio.addDays(5);
        const QList<QPair<QDateTime, Voto>> a = {
            {poi, Voto::DiNuovo}, {kInizio, Voto::Bene}, {poi, Voto::Facile}};
        const QList<QPair<QDateTime, Voto>> b = {
            {poi, Voto::Facile}, {kInizio, Voto::Bene}, {poi, Voto::DiNuovo}};
        const cStatoMemoria sa = Ricostruisci(a, kPar);
        const cStatoMemoria sb = Ricostruisci(b, kPar);
        const cStatoMemoria base = Ripassa(cStatoMemoria(), Voto::Bene, kInizio, kPar);
        const cStatoMemoria attesoA =
            Ripassa(Ripassa(base, Voto::DiNuovo, poi, kPar), Voto::Facile, poi, kPar);
        const cStatoMemoria attesoB =
            Ripassa(Ripassa(base, Voto::Facile, poi, kPar), Voto::DiNuovo, poi, kPar);
        QCOMPARE(sa.stabilita, attesoA.stabilita);
        QCOMPARE(sb.stabilita, attesoB.stabilita);
        // The two orders must give different results; otherwise this test could not tell whether
        // the given order was kept.
        QVERIFY(sa.stabilita != sb.stabilita);
    }

    void allievoSimulato_data() {
        QTest::addColumn<double>("ritenzione");
        QTest::newRow("0.90") << 0.9;
        QTest::newRow("0.80") << 0.8;
    }
    void allievoSimulato() {
        // 300 items learned on day 0; each day every item whose predicted recall has fallen below the
        // target is reviewed, and the learner remembers it with exactly that predicted probability.
        QFETCH(double, ritenzione);
        cParametri p = kPar;
        p.ritenzione = ritenzione;
        // A fixed seed makes the simulated answers, and so the measured share, the same on every
        // run.
        std::mt19937 gen(20240301);
        QVector<cStatoMemoria> voci(300);
        for (auto& s : voci)
            s = Ripassa(s, Voto::Bene, kInizio, p);

        qint64 ripassi = 0, giuste = 0;
        for (int giorno = 1; giorno <= 120; ++giorno) {
            const QDateTime quando = kInizio.addDays(giorno);
            for (auto& s : voci) {
                const double r = RecuperoIl(s, quando, p);
                // Items whose predicted recall is still at or above the target are not reviewed
                // that day.
                if (r >= ritenzione) continue;
                // mt19937 yields 32-bit values; adding 0.5 and dividing by 2^32 gives a uniform
                // number strictly inside (0, 1), so the answer is right with probability r.
                const bool giusta = (gen() + 0.5) / 4294967296.0 < r;
                s = Ripassa(s, giusta ? Voto::Bene : Voto::DiNuovo, quando, p);
                // Reviews in the first seven days are left out of the tally; only the later ones
                // are counted.
                if (giorno > 7) {
                    ++ripassi;
                    giuste += giusta;
                }
            }
        }
        // With 500 reviews the standard error is sqrt(0.9*0.1/500), about 0.013, at 0.90 and
        // sqrt(0.8*0.2/500), about 0.018, at 0.80.
        QVERIFY(ripassi >= 500); // a share's standard error below 2 points
        const double quota = double(giuste) / ripassi;
        // The 0.04 margin is a little over two standard errors at 0.80, and a little over three at
        // 0.90.
        QVERIFY2(
            qAbs(quota - ritenzione) <= 0.04,
            qPrintable(QStringLiteral("%1 right of %2 reviews: %3").arg(giuste).arg(ripassi).arg(quota)));
    }
};

// A test main with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestFsrs)
#include "tst_fsrs.moc"
