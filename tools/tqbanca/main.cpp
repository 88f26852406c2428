// tqbanca: the bank tool. Compiles bank sources, exports and checks banks, generates synthetic
// ones, and draws tests headless exactly as the start screen does.
#include "comandi.h"

#include "bank/aggiornamento.h"
#include "common/cartella.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

namespace {
const char Uso[] =
    "uso: tqbanca COMANDO ...\n"
    "  compila SORGENTE BANCA        scrive la banca dal sorgente UTF-8\n"
    "  esporta [--formato aiken|gift|moodle|csv] BANCA   stampa la banca come sorgente, o in un\n"
    "                                formato delle piattaforme di apprendimento\n"
    "  verifica BANCA                segnala ogni problema della banca\n"
    "  genera [--quesiti N] [--argomenti K] [--risposte R] [--seme S] BANCA\n"
    "  estrai [--cartella DIR] --banca NOME [--argomento K] [--ordine M] [--numero N]\n"
    "         [--iniziale G] [--risposte-in-ordine] [--seme S]\n"
    "  statistiche [--cartella DIR] --banca NOME [--csv]\n"
    "  aggiorna [--cartella DIR] --banca NOME [--statistiche-da-zero] NUOVA   sostituisce la banca,\n"
    "                                e le statistiche seguono i loro quesiti (o ripartono da zero)\n"
    "  storia [--cartella DIR] --banca NOME [--risposte] [--csv]   i test svolti (e le risposte)\n"
    "  ripasso [--cartella DIR] --banca NOME [--data AAAA-MM-GG] [--numero N] [--argomento K]\n"
    "         [--risposte-in-ordine] [--seme S] [--stati]   il ripasso del giorno (--stati: lo\n"
    "                                stato di memoria di ogni quesito, ricostruito dalle risposte)\n"
    "  piano [--cartella DIR] --banca NOME [--esame AAAA-MM-GG] [--data AAAA-MM-GG]   il piano di\n"
    "                                studio fino all'esame e il punteggio da attendersi\n"
    "  importa [--formato auto|pdf|docx|odt|xlsx|ods|csv|aiken|gift|moodle]\n"
    "         [--chiave auto|grassetto|segno|riga|prima|tabella] [--chiave-file FILE]\n"
    "         [--argomento TITOLO] SORGENTE BANCA   legge una banca pubblicata (file o URL)\n"
    "  stampa [--cartella DIR] --banca NOME [le opzioni di estrai] FILE.pdf   il test che estrai\n"
    "                                estrae, da stampare, con la chiave delle risposte\n"
    "  memoria [--cartella DIR] --banca NOME [--ottimizza]   i parametri della memoria in uso e come\n"
    "                                prevedono le risposte (--ottimizza: li adatta alle risposte)\n";
}

namespace {
// The toolkit's own remarks (a missing runtime folder, a font) are not the tool's to print.
void taci(QtMsgType, const QMessageLogContext&, const QString&) {
}
} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(taci);
    // Printing lays out fonts and pictures: a GUI application for that command alone, on no screen
    // unless one is asked for.
    const bool stampa = argc > 1 && qstrcmp(argv[1], "stampa") == 0;
    if (stampa && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app = stampa ? std::make_unique<QGuiApplication>(argc, argv)
                                                         : std::make_unique<QCoreApplication>(argc, argv);
    QStringList argomenti = app->arguments().mid(1);
    if (argomenti.isEmpty()) {
        Errori() << Uso;
        return 1;
    }
    const QString comando = argomenti.takeFirst();
    // An installed copy refreshes a user's bank as aggiorna does: statistics follow their questions.
    ImpostaAggiornaBanca(ModAggiornamento::AggiornaCopia);
    int esito = 1;
    if (comando == QLatin1String("compila"))
        esito = Compila(argomenti);
    else if (comando == QLatin1String("esporta"))
        esito = Esporta(argomenti);
    else if (comando == QLatin1String("verifica"))
        esito = Verifica(argomenti);
    else if (comando == QLatin1String("genera"))
        esito = Genera(argomenti);
    else if (comando == QLatin1String("estrai"))
        esito = Estrai(argomenti);
    else if (comando == QLatin1String("statistiche"))
        esito = Statistiche(argomenti);
    else if (comando == QLatin1String("aggiorna"))
        esito = Aggiorna(argomenti);
    else if (comando == QLatin1String("storia"))
        esito = Storia(argomenti);
    else if (comando == QLatin1String("ripasso"))
        esito = Ripasso(argomenti);
    else if (comando == QLatin1String("piano"))
        esito = Piano(argomenti);
    else if (comando == QLatin1String("importa"))
        esito = Importa(argomenti);
    else if (comando == QLatin1String("stampa"))
        esito = Stampa(argomenti);
    else if (comando == QLatin1String("memoria"))
        esito = Memoria(argomenti);
    else
        Errori() << "tqbanca: comando sconosciuto \"" << comando << "\"\n" << Uso;
    // An output that did not reach its file is a failure, not a silent success.
    if (!Esito().Svuota()) {
        Errori() << "tqbanca: impossibile scrivere l'uscita: " << Esito().Errore() << "\n";
        esito = 1;
    }
    Errori().Svuota();
    return esito;
}
