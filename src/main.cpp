// tormiquestquiz: the quiz trainer.
#include "app/avvio.h"
#include "bank/aggiornamento.h"
#include "common/avvisi.h"
#include "common/cartella.h"
#include "common/finestre.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tormiquest"));
    QApplication::setApplicationName(QStringLiteral("Tormiquest"));
    // Windows take each other's place; the program ends on "Esci".
    QApplication::setQuitOnLastWindowClosed(false);
    ModAvvio::CaricaTraduzioni();

    QCommandLineParser opzioni;
    opzioni.setApplicationDescription(QStringLiteral("tormiquestquiz: Comune di Zuziza - 534 posti"));
    opzioni.addHelpOption();
    const QCommandLineOption cartella(QStringLiteral("cartella"),
                                      QStringLiteral("Program folder: banks, pictures, statistics and logs."),
                                      QStringLiteral("DIR"));
    opzioni.addOption(cartella);
    opzioni.process(app);
    if (opzioni.isSet(cartella))
        ImpostaCartellaProgramma(QFileInfo(opzioni.value(cartella)).absoluteFilePath());

    ModFinestre::cAvvisiFinestre avvisi;
    ModAvvisi::Imposta(&avvisi);
    // An installed copy refreshes a user's bank with the routine that carries its statistics.
    ImpostaAggiornaBanca(ModAggiornamento::AggiornaCopia);
    if (!opzioni.isSet(cartella)) {
        CartellaProgramma();
        if (!AvvisoCartella().isEmpty())
            ModAvvisi::Mostra(AvvisoCartella(), QStringLiteral("Attenzione!"), IAvvisi::Icona::Avviso);
    }
    // A bank update cut short (by a kill, a power loss) is finished or undone before any bank is read.
    if (QString errore; !ModAggiornamento::CompletaCartella(CartellaProgramma(), errore))
        ModAvvisi::Mostra(QStringLiteral("La banca dati non è utilizzabile: ") + errore + QStringLiteral("."),
                          QStringLiteral("Attenzione!"), IAvvisi::Icona::Avviso);
    ModAvvio::Avvia();
    return app.exec();
}
