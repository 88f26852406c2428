#include "modglobal.h"

namespace ModGlobal {

QString gDescrizioneConcorso = TitoloEdizione;
QString gNomeFileConcorso;
QString gNomeFile;
qint32 gIDArgomento = 0;
QString gDescrizioneArgomento;
qint32 gOre = 0;
qint32 gMinuti = 0;
bool gRecordErrors = false;
bool gDontMixAnswers = false;
qint32 gNumero = 0;
qint32 gIDIniziale = 0;
qint32 gOrdine = 0;
qint32 gPosizioneRipresa = 0;
qint32 gRisposteEsatte = 0;

CVGlobal* gCVGlobal = nullptr;
cConcorsi gConcorsi;
std::shared_ptr<cDocumento> gDocumento;
std::shared_ptr<cQuesiti> gQuesiti;
std::shared_ptr<cRecordBase> gRecordBase;
cTemi gTemi;
std::shared_ptr<cTema> gTema;

void Azzera() {
    gDescrizioneConcorso = TitoloEdizione;
    gNomeFileConcorso.clear();
    gNomeFile.clear();
    gIDArgomento = 0;
    gDescrizioneArgomento.clear();
    gOre = gMinuti = 0;
    gRecordErrors = gDontMixAnswers = false;
    gNumero = gIDIniziale = gOrdine = gPosizioneRipresa = gRisposteEsatte = 0;
    gDocumento.reset();
    gQuesiti.reset();
    gRecordBase.reset();
    gTema.reset();
}

void AggiungiConcorso(const QString& Codice, const QString& Descrizione, const QString& NomeFile) {
    auto c = std::make_shared<cConcorso>();
    c->Codice = Codice;
    c->Descrizione = Descrizione;
    c->NomeFile = NomeFile;
    gConcorsi.push_back(c);
}

QString NomeFileRecordBase() {
    return gNomeFile + QStringLiteral(".rec");
}

} // namespace ModGlobal
