#include "modsessione.h"

#include "bank/cquesiti.h"
#include "bank/lettorerighe.h"
#include "common/avvisi.h"
#include "common/errore.h"
#include "common/salvataggio.h"
#include "common/testo.h"
#include "common/testo1252.h"
#include "compose/estrazione.h"
#include "state/modglobal.h"
#include "state/modlog.h"

#include <QFile>
#include <QSaveFile>

using namespace ModGlobal;

namespace {
const QString Attenzione = QStringLiteral("Attenzione!");

qint32 intero(const QString& testo) {
    qint32 v;
    if (!InteroDecimale(testo, v)) throw cErrore(cErrore::TipoNonCorrispondente());
    return v;
}

bool booleano(const QString& testo) {
    bool v;
    if (!Booleano(testo, v)) throw cErrore(cErrore::TipoNonCorrispondente());
    return v;
}

QString campo(const QStringList& campi, qsizetype i) {
    if (i >= campi.size()) throw cErrore(cErrore::IndiceFuoriIntervallo());
    return campi[i];
}

// Lines of a session file; reading past the end is an error, as for any truncated file.
class cRighe {
public:
    explicit cRighe(QFile& file) : m_lettore(file, 1 << 16) {}
    QString Leggi() {
        QByteArrayView riga;
        if (!m_lettore.Prossima(riga)) throw cErrore(QStringLiteral("Input oltre la fine del file"));
        return DaWindows1252(riga);
    }

private:
    cLettoreRighe m_lettore;
};

void errore(const QString& descrizione) {
    ModAvvisi::Mostra(QStringLiteral("Errore inaspettato nel caricamento della sessione: ") + descrizione +
                          QStringLiteral("."),
                      ModAvvisi::TitoloApplicazione(), IAvvisi::Icona::Errore);
}

bool stessaBanca(const QString& nome) {
    if (nome == gNomeFile) return true;
    ModAvvisi::Mostra(QStringLiteral("Il file selezionato non è relativo alla lingua straniera selezionata."),
                      Attenzione, IAvvisi::Icona::Avviso);
    return false;
}

ModSessione::Esito carica(cRighe& righe, const ModSessione::cAgganci& agganci) {
    using ModSessione::Esito;
    const QString intestazione = righe.Leggi();
    const bool vecchia = intestazione == ModSessione::IntestazioneVecchia;
    if (!vecchia && intestazione != ModSessione::Intestazione) {
        ModAvvisi::Mostra(
            QStringLiteral("Il file selezionato non è una sessione creata con questo programma!"), Attenzione,
            IAvvisi::Icona::Errore);
        return Esito::NonSessione;
    }
    QStringList campi;
    if (vecchia) {
        if (!stessaBanca(righe.Leggi())) return Esito::AltraBanca;
        gIDArgomento = intero(righe.Leggi());
    } else {
        campi = righe.Leggi().split(u'|');
        if (!stessaBanca(campo(campi, 2))) return Esito::AltraBanca;
        gIDArgomento = intero(campo(campi, 1));
    }
    if (agganci.LeggiDescrizioneArgomento) agganci.LeggiDescrizioneArgomento();

    gPosizioneRipresa = qint32(qMax<qint64>(qint64(intero(righe.Leggi())) - 1, INT32_MIN));
    gRisposteEsatte = 0;
    gOrdine = vecchia ? 0 : intero(campo(campi, 3));
    gNumero = 0;
    gDontMixAnswers = vecchia ? false : booleano(campo(campi, 5));
    gRecordErrors = vecchia ? true : booleano(campo(campi, 6));
    gOre = 0;
    gMinuti = 0;

    auto lista = std::make_shared<cQuesiti>();
    ModFunzioni::EstraiQuesiti();
    if (agganci.ImpostaTemaCorrente) agganci.ImpostaTemaCorrente();

    const QStringList codici = righe.Leggi().split(u';');
    if (vecchia) {
        // The older layout takes exactly as many codes as the new draw has questions.
        for (qint32 i = 0; i < gQuesiti->Count(); ++i)
            lista->AddObject(gQuesiti->ItemByCodice(intero(campo(codici, i))));
    } else {
        const qint32 n = intero(campo(campi, 4));
        qint64 ultimo = n != 0 ? qint64(n) - 1 : qint64(gQuesiti->Count()) - 1;
        ultimo = qMin<qint64>(ultimo, codici.size() - 1); // indices past the codes would all be skipped
        for (qint64 i = 0; i <= ultimo; ++i) {
            try {
                lista->AddObject(gQuesiti->ItemByCodice(intero(codici[i])));
            } catch (const cErrore&) {
                // A missing or repeated code, or the empty text after the last ";", is passed over.
            }
        }
    }
    lista->SetRisposteDate(righe.Leggi());
    lista->SetRisposteCorretteFix(righe.Leggi());
    gRisposteEsatte = lista->NumRisposteEsatte();
    gQuesiti = lista;
    return Esito::Caricata;
}
} // namespace

namespace ModSessione {

bool SalvaSessione(const QString& percorso, qint32 posizione) {
    QString codici;
    if (gQuesiti)
        for (const auto& q : *gQuesiti)
            codici += QString::number(q->Codice) + u';';
    const QStringList righe = {Intestazione,
                               ModFunzioni::RigaImpostazioni(),
                               QString::number(posizione),
                               codici,
                               gQuesiti ? gQuesiti->RisposteDate() : QString(),
                               gQuesiti ? gQuesiti->RisposteCorrette() : QString()};
    QString descrizione;
    if (SalvaFile(percorso, AWindows1252(righe.join(QLatin1String("\r\n")) + QLatin1String("\r\n")), descrizione))
        return true;
    ModAvvisi::Mostra(QStringLiteral("Errore inaspettato nella registrazione della sessione: ") +
                          descrizione + QStringLiteral("."),
                      ModAvvisi::TitoloApplicazione(), IAvvisi::Icona::Errore);
    return false;
}

Esito CaricaSessione(const QString& percorso, const cAgganci& agganci) {
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        errore(file.errorString());
        return Esito::Errore;
    }
    try {
        cRighe righe(file);
        return carica(righe, agganci);
    } catch (const cErrore& e) {
        errore(e.Descrizione());
    } catch (const std::exception& e) {
        errore(QString::fromLocal8Bit(e.what()));
    }
    return Esito::Errore;
}

} // namespace ModSessione
