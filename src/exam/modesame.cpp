/*
 * The entry points of the exam simulation. Simulazione reads the bank, stops when no question is
 * valid, asks for the profile and saves it under the competition code, records a forecast and
 * extracts the questions. esegui then runs the exam window and, if the exam was handed in, the
 * result window. RiprendiSeEsame does the same for an interrupted exam read from a file. The
 * global bank, document and base record are reset by rilascia once the exam window is gone or
 * extraction fails, and the returned value is the test id to retry, if any.
 */
#include "modesame.h"

#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "common/errore.h"
#include "common/finestre.h"
#include "exam/esame.h"
#include "exam/frmesame.h"
#include "exam/previsioneesame.h"
#include "state/modglobal.h"

#include <numeric>

using namespace ModGlobal;

namespace ModEsame {

namespace {
const QString Attenzione = QStringLiteral("Attenzione!");

// The exam's bank and statistics go with it, as a test's go with its window.
void rilascia() {
    // Resets the three globals that the extraction and the exam fill.
    gQuesiti.reset();
    gDocumento.reset();
    gRecordBase.reset();
}

std::optional<qint64> esegui(QWidget* genitore, std::unique_ptr<cEsame> esame,
                             const std::optional<ModPrevisione::cPrevisione>& previsto = {}) {
    std::optional<cRisultato> risultato;
    {
        // The block destroys the exam window before rilascia resets the globals.
        frmEsame finestra(std::move(esame), genitore);
        ModFinestre::EseguiDialogo(finestra);
        risultato = finestra.Risultato();
    }
    rilascia();
    // An exam the user left has no result, so no result window opens.
    if (!risultato) return std::nullopt;
    // The forecast is stored only when one was passed and the exam was recorded; resumed exams
    // pass none.
    if (previsto && risultato->idTest > 0) RegistraPrevisto(risultato->idTest, *previsto);
    frmRisultatoEsame finestra(*risultato, genitore);
    ModFinestre::EseguiDialogo(finestra);
    return finestra.Ripeti();
}
} // namespace

std::optional<qint64> Simulazione(QWidget* genitore) {
    const QString codice = CodiceConcorso();
    cDocumento banca;
    banca.LoadFromText(PercorsoProgramma(gNomeFile));
    const QList<qint32> disponibili = Disponibili(banca);
    // Sums the valid questions of every topic; a total of 0 stops before the profile dialog opens.
    if (std::accumulate(disponibili.begin(), disponibili.end(), 0) == 0) {
        ModFinestre::MsgBox(QStringLiteral("La banca dati ") + gNomeFile +
                                QStringLiteral(" non ha quesiti validi per una simulazione d'esame."),
                            Attenzione, ModFinestre::Icona::Avviso);
        return std::nullopt;
    }
    QStringList argomenti;
    for (const auto& a : *banca.Argomenti())
        argomenti << a->Descrizione;
    frmProfiloEsame finestra(argomenti, disponibili, Leggi(disponibili, codice), codice, genitore);
    if (ModFinestre::EseguiDialogo(finestra) != QDialog::Accepted) return std::nullopt;
    const cProfilo profilo = finestra.Profilo();
    // The profile is saved before extraction, so it is kept even if the exam never starts.
    Scrivi(profilo, codice);
    // Foreseen before the exam, from the memory it is about to test.
    const ModPrevisione::cPrevisione previsto = PrevistoOra(profilo);
    std::shared_ptr<cQuesiti> quesiti;
    try {
        quesiti = Estrai(profilo);
    } catch (const cErrore& e) {
        rilascia();
        ModFinestre::MsgBox(QStringLiteral("La banca dati non può essere letta: ") + e.Descrizione() +
                                QLatin1Char('.'),
                            Attenzione, ModFinestre::Icona::Errore);
        return std::nullopt;
    }
    if (!quesiti || quesiti->Count() == 0) {
        rilascia();
        ModFinestre::MsgBox(QStringLiteral("Nessun quesito trovato per il profilo d'esame!"), Attenzione,
                            ModFinestre::Icona::Avviso);
        return std::nullopt;
    }
    return esegui(genitore, std::make_unique<cEsame>(quesiti, profilo), previsto);
}

bool RiprendiSeEsame(QWidget* genitore, const QString& percorso, std::optional<qint64>& ripeti) {
    bool esame = false;
    QString errore;
    std::unique_ptr<cEsame> ripreso = cEsame::Riprendi(percorso, esame, errore);
    // The file does not hold an exam, so false leaves its handling to the caller.
    if (!esame) return false;
    // The file holds an exam that cannot be resumed as one. The message says its answers go to a
    // normal test, and false leaves that to the caller.
    if (!ripreso) {
        rilascia();
        ModFinestre::MsgBox(QStringLiteral("L'esame interrotto non può essere ripreso come esame (") +
                                errore +
                                QStringLiteral("): le sue risposte sono riprese in un test normale."),
                            Attenzione, ModFinestre::Icona::Avviso);
        return false;
    }
    // true means the exam was handled here, and ripeti receives the test to retry, if any.
    ripeti = esegui(genitore, std::move(ripreso));
    return true;
}

} // namespace ModEsame
