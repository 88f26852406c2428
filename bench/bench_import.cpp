// The list parser of published banks on a generated list as a PDF reader would give it: N numbered
// questions of four lettered answers, the key in bold, a header and a page number on each page of 45
// lines, one topic heading every 500 questions. Prints questions per second (best of five), then
// the time to write the bank.
// Usage: bench_import [N]   (default 5000)
#include "import/banca.h"
#include "import/lettore.h"
#include "import/lista.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {
Import::Testo genera(int quesiti) {
    Import::Testo t;
    int pagina = 1, suPagina = 0;
    auto riga = [&](const QString& testo, bool grassetto = false) {
        if (suPagina == 0)
            t.righe << Import::Riga{
                {{QStringLiteral("Comune di Zuziza - Banca dati ufficiale"), false}}, pagina, 0};
        t.righe << Import::Riga{{{testo, grassetto}}, pagina, 0};
        if (++suPagina == 45) {
            t.righe << Import::Riga{{{QStringLiteral("Pagina %1").arg(pagina), false}}, pagina, 0};
            ++pagina;
            suPagina = 0;
        }
    };
    for (int i = 1; i <= quesiti; ++i) {
        if (i % 500 == 1) riga(QStringLiteral("MATERIA: Argomento %1").arg(i / 500 + 1));
        riga(QStringLiteral("%1. Secondo il regolamento del comune, quale organo approva il").arg(i));
        riga(QStringLiteral("bilancio di previsione per l'esercizio finanziario numero %1?").arg(i));
        for (int r = 0; r < 4; ++r)
            riga(QStringLiteral("%1) il consiglio comunale, entro il termine previsto dalla legge %2")
                     .arg(QChar(u'A' + r))
                     .arg(r),
                 r == i % 4);
    }
    return t;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    const Import::Testo testo = genera(n);
    qint64 meglio = -1;
    Import::Lettura l;
    for (int prova = 0; prova < 5; ++prova) {
        QElapsedTimer t;
        t.start();
        Import::Lettura x;
        QString errore;
        Import::LeggiLista(testo, Import::Opzioni(), QStringLiteral("Bando"), nullptr, x, errore);
        Import::Controlla(x, QStringLiteral("Bando"));
        const qint64 ns = t.nsecsElapsed();
        if (meglio < 0 || ns < meglio) meglio = ns;
        l = x;
    }
    QTemporaryDir dir;
    QElapsedTimer t;
    t.start();
    Import::Scrittura s;
    QString errore;
    const bool ok = Import::ScriviBanca(l, dir.filePath(QStringLiteral("b.bin")), s, errore);
    const qint64 scrittura = t.nsecsElapsed();
    std::printf("| questions | lines | key found | good | parse ms | questions/s | bank write ms |\n");
    std::printf("|---:|---:|---|---:|---:|---:|---:|\n");
    std::printf("| %d | %lld | %s | %lld | %.1f | %.0f | %.1f%s |\n", n, qlonglong(testo.righe.size()),
                qPrintable(Import::NomeChiave(l.chiave)), qlonglong(l.Buoni()), meglio / 1e6,
                n / (meglio / 1e9), scrittura / 1e6, ok ? "" : " (failed)");
    return ok && l.Buoni() == n ? 0 : 1;
}
