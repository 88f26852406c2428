// How long fitting the memory takes as the history grows: histories of a learner who forgets faster
// than the defaults say, answering questions at random intervals; the fit of each, timed.
#include "memory/adattamento.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <random>

namespace {
QList<cStoria::cRipasso> Storia(int quesiti, int volte) {
    ModFsrs::cParametri vero = ModFsrs::cParametri::Predefiniti();
    vero.w[2] = 0.8;
    vero.w[20] = 0.4;
    std::mt19937 caso(7);
    std::uniform_real_distribution<double> giorni(0.5, 30.0), uno(0.0, 1.0);
    const QDateTime inizio(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    QList<cStoria::cRipasso> ripassi;
    for (int q = 0; q < quesiti; ++q) {
        ModFsrs::cStatoMemoria stato;
        QDateTime ora = inizio.addSecs(qint64(giorni(caso) * 86400));
        for (int v = 0; v < volte; ++v) {
            const bool esatta = uno(caso) < (stato.Nuovo() ? 0.6 : ModFsrs::RecuperoIl(stato, ora, vero));
            ripassi.append({"q" + QByteArray::number(q), ora.toMSecsSinceEpoch(), -1, 1, esatta});
            stato = ModFsrs::Ripassa(stato, esatta ? ModFsrs::Voto::Bene : ModFsrs::Voto::DiNuovo, ora, vero);
            ora = ora.addSecs(qint64(giorni(caso) * 86400));
        }
    }
    return ripassi;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("| answers | fit s | held-out log loss defaults -> fitted | RMSE defaults -> fitted | used |\n");
    std::printf("|---:|---:|---|---|---|\n");
    for (int quesiti : {250, 1000, 4000, 20000}) {
        const QList<cStoria::cRipasso> storia = Storia(quesiti, 6);
        QElapsedTimer t;
        t.start();
        const ModAdattamento::cRisultato r = ModAdattamento::Adatta(storia);
        const double secondi = t.nsecsElapsed() / 1e9;
        std::printf("| %lld | %.2f | %.4f -> %.4f | %.4f -> %.4f | %s |\n", qlonglong(storia.size()), secondi,
                    r.provaPredefiniti.logLoss, r.prova.logLoss, r.provaPredefiniti.rmse, r.prova.rmse,
                    r.usato ? "yes" : "no");
        std::fflush(stdout);
    }
    return 0;
}
