#include "estrazione.h"

#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "compose/ctqsorter.h"
#include "state/crecordbase.h"
#include "state/modglobal.h"

#include <QFileInfo>

using namespace ModGlobal;

namespace ModFunzioni {

void ApriRecordBase() {
    gRecordBase = std::make_shared<cRecordBase>();
    const QString percorso = PercorsoProgramma(NomeFileRecordBase());
    if (!QFileInfo::exists(percorso)) gDocumento->InitializeRecordBase(percorso);
    gRecordBase->OpenExisting(percorso);
}

void EstraiQuesiti() {
    gDocumento = std::make_shared<cDocumento>();
    gDocumento->LoadFromText(PercorsoProgramma(gNomeFile));
    ApriRecordBase();
    if (!gDontMixAnswers) gDocumento->Quesiti()->ShuffleAnswers();
    gQuesiti = gDocumento->Quesiti();

    if (gIDArgomento > 0)
        gQuesiti = gQuesiti->FilterByArgomento(gDocumento->Argomenti()->Item(gIDArgomento).get());

    {
        const cRecordBase::cLetturaBlocco lettura(*gRecordBase, gDocumento->Quesiti()->Count());
        cTQSorter sorter;
        sorter.RecordBase = gRecordBase;
        switch (gOrdine) {
        case OrdineCasuale:
            gQuesiti = gQuesiti->GetRandomized(nullptr);
            break;
        case OrdinePrimaErrate:
        case OrdineMenoProposti:
            sorter.PrimaErrate = gOrdine == OrdinePrimaErrate;
            gQuesiti = gQuesiti->GetRandomized(&sorter);
            break;
        case OrdineGazzetta:
            if (gIDIniziale <= 1) {
                gQuesiti = gQuesiti->EliminaQuesitiAnnullati();
                break;
            }
            if (gIDArgomento > 0) {
                // A number below the topic's first is counted from the topic's start.
                qint32 primo = 0, ultimo = 0;
                gDocumento->GetRangePerArgomento(gDocumento->Argomenti()->Item(gIDArgomento).get(), primo,
                                                 ultimo);
                if (gIDIniziale < primo) {
                    gIDIniziale = qint32(qMin<qint64>(qint64(gIDIniziale) + primo - 1, INT32_MAX));
                    if (gIDIniziale < primo) gIDIniziale = primo;
                }
            }
            gQuesiti = gQuesiti->GetRangeGazzetta(gIDIniziale, 0);
            break;
        case OrdineSoloErrate:
            sorter.PrimaErrate = true;
            sorter.SoloErrate = true;
            gQuesiti = gQuesiti->GetRandomized(&sorter);
            break;
        default:
            break; // no selection: bank order, annulled questions included
        }
    }

    if (gNumero > 0) gQuesiti = gQuesiti->GetFirstN(gNumero);
    for (const auto& q : *gQuesiti)
        q->RispostaData = 0;
}

const QStringList& NomiOrdini() {
    static const QStringList nomi{QStringLiteral("Casuale"),
                                  QStringLiteral("Prima le risposte errate"),
                                  QStringLiteral("Prima i quesiti meno proposti"),
                                  QStringLiteral("Originale come da gazzetta"),
                                  QStringLiteral("Solo le risposte errate"),
                                  QStringLiteral("Ripasso del giorno"),
                                  QStringLiteral("Piano di oggi")};
    return nomi;
}

} // namespace ModFunzioni
