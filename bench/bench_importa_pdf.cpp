// Reading a published bank as a PDF: a generated bank of N questions (default 5,000), each a numbered
// question on two lines and four lettered answers with the correct one in bold, written with Qt's PDF
// writer; then the PDF read into lines with their bold runs, best of three.
// Usage: bench_importa_pdf [PDF] [QUESTIONS]   (PDF is written when missing)
#include "import/contenitori.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>
#include <ctime>

namespace {

bool Genera(const QString& percorso, int quesiti) {
    QPdfWriter w(percorso);
    w.setResolution(72);
    QPainter p;
    if (!p.begin(&w)) return false;
    QFont normale(QStringLiteral("DejaVu Sans"), 10), grassetto = normale;
    grassetto.setBold(true);
    const int altezza = w.height() - 50, passo = 14;
    int y = 50;
    const auto riga = [&](const QString& testo, bool g) {
        if (y > altezza) {
            w.newPage();
            y = 50;
        }
        p.setFont(g ? grassetto : normale);
        p.drawText(50, y, testo);
        y += passo;
    };
    for (int q = 1; q <= quesiti; ++q) {
        riga(
            QStringLiteral("%1. Secondo il testo unico degli enti locali, quale organo del comune approva il")
                .arg(q),
            false);
        riga(QStringLiteral("bilancio di previsione nel caso numero %1 della raccolta ufficiale?").arg(q),
             false);
        for (int r = 0; r < 4; ++r)
            riga(QStringLiteral("%1) Risposta %2 alla domanda %3, con qualche parola in più")
                     .arg(QChar(u'A' + r))
                     .arg(r + 1)
                     .arg(q),
                 r == q % 4);
        y += passo / 2;
    }
    return p.end();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString pdf =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/tq-bench/banca_5000.pdf");
    const int quesiti = argc > 2 ? atoi(argv[2]) : 5000;
    if (!QFileInfo::exists(pdf)) {
        QElapsedTimer t;
        t.start();
        if (!Genera(pdf, quesiti)) {
            std::fprintf(stderr, "impossibile scrivere %s\n", qPrintable(pdf));
            return 1;
        }
        std::fprintf(stderr, "generato %s in %.1f s\n", qPrintable(pdf), t.elapsed() / 1000.0);
    }
    // Wall time and this process's processor time: the machine is shared, and the second says what the
    // reading itself costs when other work takes the processors.
    double migliore = 1e9, processore = 1e9;
    Import::Testo testo;
    for (int i = 0; i < 3; ++i) {
        QString errore;
        QElapsedTimer t;
        t.start();
        const std::clock_t c = std::clock();
        if (!Import::LeggiPdf(pdf, testo, errore)) {
            std::fprintf(stderr, "%s\n", qPrintable(errore));
            return 1;
        }
        migliore = std::min(migliore, t.nsecsElapsed() / 1e9);
        processore = std::min(processore, double(std::clock() - c) / CLOCKS_PER_SEC);
    }
    int grassetto = 0;
    for (const Import::Riga& r : testo.righe)
        grassetto += r.TuttaGrassetto();
    const int pagine = testo.righe.isEmpty() ? 0 : testo.righe.last().pagina;
    std::printf("%d quesiti, %d pagine, %.1f MB: %lld righe (%d in grassetto) in %.2f s (processore %.2f s), "
                "%.0f righe/s, %.0f quesiti/s\n",
                quesiti, pagine, QFileInfo(pdf).size() / 1048576.0,
                static_cast<long long>(testo.righe.size()), grassetto, migliore, processore,
                testo.righe.size() / migliore, quesiti / migliore);
    return 0;
}
