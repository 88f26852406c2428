// How long the statistics window takes to fill its rows for a whole bank, and to sort them by a column.
#include "common/cartella.h"
#include "common/finestre.h"
#include "state/modglobal.h"
#include "stats/frmstatistiche.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench_statistiche_finestra BANCA\n");
        return 1;
    }
    const QFileInfo banca(QString::fromLocal8Bit(argv[1]));
    ImpostaCartellaProgramma(banca.absolutePath());
    ModGlobal::gNomeFile = banca.fileName();
    bool finita = false;
    ModFinestre::ImpostaOsservatore([&](QDialog&) {});
    frmStatistiche finestra;
    auto* lista = finestra.findChild<QTreeView*>(QStringLiteral("lvDomande"));
    QElapsedTimer t;
    t.start();
    finestra.show();
    while (lista->model()->rowCount() == 0 && t.elapsed() < 600000)
        QApplication::processEvents();
    const qint64 riempimento = t.elapsed();
    finita = lista->model()->rowCount() > 0;
    const auto clic = [&](int colonna) {
        t.restart();
        emit lista->header()->sectionClicked(colonna);
        QApplication::processEvents();
        return static_cast<long long>(t.elapsed());
    };
    // Clicks at once, before the window has had a moment to itself, then after the second a user
    // takes to reach a header.
    const long long nerr = clic(5), testo = clic(2), argomento = clic(1);
    t.restart();
    while (t.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const long long testoDopo = clic(2), argomentoDopo = clic(1), inverso = clic(1);
    std::printf(
        "%d righe: riempimento %lld ms, ordinamento per N.Err %lld ms, per Testo %lld ms, per Argomento "
        "%lld ms; dopo 1 s: per Testo %lld ms, per Argomento %lld ms, inverso %lld ms\n",
        lista->model()->rowCount(), static_cast<long long>(riempimento), nerr, testo, argomento, testoDopo,
        argomentoDopo, inverso);
    return finita ? 0 : 1;
}
