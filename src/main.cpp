// tormiquestquiz: the quiz trainer.
#include "app/modglobal.h"
#include "common/avvisi.h"
#include "common/cartella.h"
#include "common/finestre.h"
#include "compose/estrazione.h"
#include "session/frmmain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tormiquest"));
    QApplication::setApplicationName(QStringLiteral("Tormiquest"));

    QCommandLineParser opzioni;
    opzioni.setApplicationDescription(QStringLiteral("Quiz trainer: Comune di Zuziza - 534 posti"));
    opzioni.addHelpOption();
    const QCommandLineOption cartella(QStringLiteral("cartella"),
                                      QStringLiteral("Program folder: banks, pictures, statistics and logs."),
                                      QStringLiteral("DIR"));
    const QCommandLineOption prova(QStringLiteral("prova"), QStringLiteral("Draw a test from BANK and open it at once."),
                                   QStringLiteral("BANK"));
    const QCommandLineOption ordine(QStringLiteral("ordine"), QStringLiteral("Order of the test drawn by --prova."),
                                    QStringLiteral("M"), QStringLiteral("0"));
    const QCommandLineOption iniziale(QStringLiteral("iniziale"), QStringLiteral("First gazette number for --prova."),
                                      QStringLiteral("G"), QStringLiteral("1"));
    const QCommandLineOption tema(QStringLiteral("tema"), QStringLiteral("Theme key for --prova."), QStringLiteral("KEY"),
                                  QStringLiteral("default"));
    opzioni.addOptions({cartella, prova, ordine, iniziale, tema});
    opzioni.process(app);
    if (opzioni.isSet(cartella))
        ImpostaCartellaProgramma(QFileInfo(opzioni.value(cartella)).absoluteFilePath());

    ModFinestre::cAvvisiFinestre avvisi;
    ModAvvisi::Imposta(&avvisi);
    ModThemes::CostruisciTemi();

    using namespace ModGlobal;
    gNomeFile = opzioni.value(prova);
    gOrdine = opzioni.value(ordine).toInt();
    gIDIniziale = opzioni.value(iniziale).toInt();
    gRecordErrors = true;
    gPosizioneRipresa = -1;
    gTema = gTemi.Item(opzioni.value(tema)) ? gTemi.Item(opzioni.value(tema)) : gTemi.Item(1);
    ModFunzioni::EstraiQuesiti();
    auto* finestra = new frmMain;
    finestra->MostraMassimizzata();
    return app.exec();
}
