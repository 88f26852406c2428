#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Session files: an unfinished test saved as the bank, the settings, the position, the question
// codes and the answers, and drawn again from the bank when it is resumed. Failures reach the
// user through ModAvvisi with their own texts.
namespace ModSessione {

inline const QString Intestazione = QStringLiteral("tormiquestquiz ZUZIZA SaveFile");
inline const QString IntestazioneVecchia = QStringLiteral("__tq_dummyZUZIZA SaveFile");

// Writes gQuesiti to the file at once or not at all: an earlier file of that name stays intact
// until the new one is complete. Reports a failure itself and returns false.
bool SalvaSessione(const QString& percorso, qint32 posizione);

// The running test saved after every confirmed answer, so that a killed program loses no test: the
// session format, in NAME.autosave.test beside the bank's statistics (gNomeFile + ".autosave.test").
// Silent: a failure is told once in a run. `extra` lines follow the six of the format (an exam's state);
// loaders of the format read six lines and pass over the rest.
QString PercorsoAutomatico();
// The extra line that names the test's row in the history, and the row an autosave names (0 none).
inline const QString MarcatoreStoria = QStringLiteral("tormiquestquiz STORIA ");
QString RigaStoria(qint64 id);
qint64 IdStoria(const QStringList& righe);
qint64 IdStoriaAutomatico();
bool SalvaAutomatico(qint32 posizione, const QStringList& extra = {});
// After an autosave written whole, each confirmed answer appends one line to its journal
// (NAME.autosave.giornale) instead of writing the whole test again: what an answer costs does not grow
// with the test. `indice` is the question's place in gQuesiti (1-based); `idStoria` the history row, 0
// none. A failure is told as for the autosave.
QString PercorsoGiornale();
bool AnnotaRisposta(qint32 posizione, qint32 indice, qint32 risposta, qint64 idStoria);
// The journal folded into the autosave, which is written whole again, and then removed. A journal
// line cut short by a power loss is passed over. Done by CaricaSessione and IdStoriaAutomatico.
bool RiunisciAutomatico();
void RimuoviAutomatico(); // with its journal
// The autosave of a test with no answer yet, written ahead under a name of its own (NAME.autosave.pronto)
// while the candidate reads the first question; the first answer only puts it in place. Silent.
bool PreparaAutomatico(qint32 posizione);
bool UsaPreparato();
// An autosave that could not be resumed is kept aside, never offered again: NAME.autosave.danneggiato.test.
QString PercorsoDanneggiato();
void ScartaAutomatico();

// What the start screen lends to a load.
struct cAgganci {
    std::function<void()> LeggiDescrizioneArgomento; // gDescrizioneArgomento from the topic list
    std::function<void()> ImpostaTemaCorrente;       // gTema from the theme list
    bool automatico = false;                         // the autosave: another bank's is told in its own words
    std::function<void(qint64)> RiprendiStoria;      // the history row the saved test goes on in
};

enum class Esito { Caricata, NonSessione, AltraBanca, Errore, Vuota };

// Reads a session: on success gQuesiti holds the saved questions with their answers,
// gPosizioneRipresa and gRisposteEsatte the resume point. Otherwise the user has been told why.
Esito CaricaSessione(const QString& percorso, const cAgganci& agganci);

} // namespace ModSessione
