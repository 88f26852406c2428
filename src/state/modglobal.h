#pragma once

#include "state/cconcorso.h"
#include "state/ctema.h"

#include <QString>
#include <memory>

class CVGlobal;
class cDocumento;
class cQuesiti;
class cRecordBase;

// The state shared between windows: the test settings and the shared objects. Nothing else is global.
namespace ModGlobal {

inline const QString TitoloEdizione = QStringLiteral("Comune di Zuziza - 534 posti");

// Test settings.
extern QString gDescrizioneConcorso; // window captions
extern QString gNomeFileConcorso;    // bank of the chosen competition
extern QString gNomeFile;            // bank in use, relative to the program folder
extern qint32 gIDArgomento;          // 0 = all topics
extern QString gDescrizioneArgomento;
extern qint32 gOre;
extern qint32 gMinuti;
extern bool gRecordErrors;
extern bool gDontMixAnswers;
extern qint32 gNumero; // 0 = all
extern qint32 gIDIniziale;
extern qint32 gOrdine;
extern qint32 gPosizioneRipresa; // -1 = a new test
extern qint32 gRisposteEsatte;

// Shared objects.
extern CVGlobal* gCVGlobal;
extern cConcorsi gConcorsi; // the competitions of this edition, built at start-up
extern std::shared_ptr<cDocumento> gDocumento;
extern std::shared_ptr<cQuesiti> gQuesiti;
extern std::shared_ptr<cRecordBase> gRecordBase;
extern cTemi gTemi;                  // the colour themes, built at start-up
extern std::shared_ptr<cTema> gTema; // the theme of the running test

// Back to the values at program start (tests run one process for many cases).
void Azzera();

// Appends a competition to gConcorsi.
void AggiungiConcorso(const QString& Codice, const QString& Descrizione, const QString& NomeFile);

// The statistics file of the bank in use: gNomeFile followed by ".rec".
QString NomeFileRecordBase();

} // namespace ModGlobal
