// The cost of one answer's statistics update: read the question's record, change it, write it back.
#include "state/crecordbase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <random>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "uso: bench_statistiche FILE.rec AGGIORNAMENTI\n");
        return 1;
    }
    cRecordBase rb;
    if (!rb.OpenExisting(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "impossibile aprire %s\n", argv[1]);
        return 1;
    }
    const qint64 record = QFileInfo(QString::fromLocal8Bit(argv[1])).size() / cRecordSpec::Dimensione;
    const int aggiornamenti = std::atoi(argv[2]);
    std::mt19937 g(1);
    std::uniform_int_distribution<qint32> numero(1, qint32(record));
    auto misura = [&](auto scegli) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < aggiornamenti; ++i) {
            const qint32 n = scegli();
            cRecordSpec r = rb.ReadRecord(n);
            ++r.nVisualizzate;
            rb.WriteRecord(n, r);
        }
        return double(t.nsecsElapsed()) / 1000.0 / aggiornamenti;
    };
    const double primi = misura([] { return 1; });
    const double ultimi = misura([&] { return qint32(record); });
    const double casuali = misura([&] { return numero(g); });
    std::printf("%lld record: %.2f us per aggiornamento (primo record), %.2f us (ultimo), %.2f us (a caso)\n",
                static_cast<long long>(record), primi, ultimi, casuali);
    return 0;
}
