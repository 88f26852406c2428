// Helper of tst_crash: runs a test on the real window (answering as fast as it can) or saves a
// session again and again, saying on standard output what is done, until it is killed.
#include "bank/cquesiti.h"
#include "common/avvisi.h"
#include "common/cartella.h"
#include "common/finestre.h"
#include "compose/estrazione.h"
#include "history/cregistrostoria.h"
#include "session/frmmain.h"
#include "session/modsessione.h"
#include "state/impostazioni.h"
#include "state/modglobal.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <cstdio>

using namespace ModGlobal;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) return 2;
    ImpostaCartellaProgramma(QString::fromLocal8Bit(argv[1]));
    const QString modo = QString::fromLocal8Bit(argv[2]);
    if (modo == QLatin1String("impostazioni") && argc > 3) { // writes a setting twice, then says so
        class cStampa : public IAvvisi {
            void Mostra(const QString& testo, const QString&, Icona) override {
                std::printf("avviso: %s\n", qPrintable(testo));
            }
        } stampa;
        ModAvvisi::Imposta(&stampa);
        ModImpostazioni::ImpostaFile(QString::fromLocal8Bit(argv[3]));
        ModImpostazioni::Scrivi(QStringLiteral("Tema"), QStringLiteral("dark"));
        ModImpostazioni::Scrivi(QStringLiteral("Ordine"), QStringLiteral("2"));
        std::printf("fatto\n");
        return 0;
    }
    ModThemes::CostruisciTemi();
    gTema = gTemi.Item(1);
    gNomeFile = QStringLiteral("tq_d.bin");
    gOrdine = -1;
    gRecordErrors = true;
    gPosizioneRipresa = -1;
    ModFunzioni::EstraiQuesiti();
    ModFinestre::ImpostaRisponditore(
        [](const ModFinestre::cMessaggio&) { return ModFinestre::Risposta::OK; });

    if (modo == QLatin1String("sessione")) {
        const QString file = QString::fromLocal8Bit(argv[3]);
        for (qint64 giro = 0;; ++giro) {
            for (const auto& q : *gQuesiti)
                q->RispostaData = int(giro % 2) * q->RispostaCorretta;
            if (ModSessione::SalvaSessione(file, qint32(giro % 7))) {
                std::printf("salvata %lld\n", static_cast<long long>(giro));
                std::fflush(stdout);
            }
        }
    }

    auto* finestra = new frmMain(nullptr, std::make_shared<cRegistroStoria>());
    finestra->show();
    // The feedback window shows after the answer is in the statistics file and the log.
    ModFinestre::ImpostaOsservatore([finestra](QDialog& d) {
        if (d.objectName() == QLatin1String("frmMessage")) {
            std::printf("confermata %d\n", finestra->Test().Corrente()->Codice);
            std::fflush(stdout);
        }
        d.reject();
    });
    int tasto = 0;
    QTimer risposte;
    QObject::connect(&risposte, &QTimer::timeout, finestra,
                     [&] { QTest::keyClick(finestra, tasto++ % 2 ? Qt::Key_B : Qt::Key_A); });
    risposte.start(1);
    return app.exec();
}
