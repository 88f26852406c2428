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
    t.restart();
    emit lista->header()->sectionClicked(5);
    QApplication::processEvents();
    const qint64 ordinamento = t.elapsed();
    t.restart();
    emit lista->header()->sectionClicked(2);
    QApplication::processEvents();
    const qint64 testi = t.elapsed();
    std::printf("%d righe: riempimento %lld ms, ordinamento per N.Err %lld ms, per Testo %lld ms\n",
                lista->model()->rowCount(), static_cast<long long>(riempimento),
                static_cast<long long>(ordinamento), static_cast<long long>(testi));
    return finita ? 0 : 1;
}
