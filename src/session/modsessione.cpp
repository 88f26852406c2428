#include "modsessione.h"

#include "bank/cquesiti.h"
#include "bank/lettorerighe.h"
#include "common/avvisi.h"
#include "common/cartella.h"
#include "common/errore.h"
#include "common/salvataggio.h"
#include "common/testo.h"
#include "common/testo1252.h"
#include "compose/estrazione.h"
#include "state/modglobal.h"
#include "state/modlog.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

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

bool stessaBanca(const QString& nome, bool automatico) {
    if (nome == gNomeFile) return true;
    ModAvvisi::Mostra(automatico ? QStringLiteral("Il test interrotto salvato automaticamente riguarda "
                                                  "un'altra banca dati (%1) e non può essere ripreso con "
                                                  "quella selezionata.")
                                       .arg(nome)
                                 : QStringLiteral("Il file selezionato non è relativo alla lingua straniera "
                                                  "selezionata."),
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
        if (!stessaBanca(righe.Leggi(), agganci.automatico)) return Esito::AltraBanca;
        gIDArgomento = intero(righe.Leggi());
    } else {
        campi = righe.Leggi().split(u'|');
        if (!stessaBanca(campo(campi, 2), agganci.automatico)) return Esito::AltraBanca;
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

    // Every saved code is looked up in the new draw, and each question found keeps the answers and
    // the place it had in the saved list: a code the draw no longer holds shifts nothing after it.
    QStringList codici = righe.Leggi().split(u';');
    if (!codici.isEmpty() && codici.last().isEmpty()) codici.removeLast(); // the text after the last ";"
    if (!vecchia) {
        const qint32 n = intero(campo(campi, 4));
        if (n > 0 && n < codici.size()) codici = codici.mid(0, n);
        qint32 iniziale; // the start number as it was, rewritten or not, when the test was saved
        if (campi.size() > 9 && InteroDecimale(campi[9], iniziale)) gIDIniziale = iniziale;
    }
    QList<qint32> indici;
    const qint64 posizioneSalvata = qint64(gPosizioneRipresa) + 1;
    qint32 primaDellaPosizione = 0;
    for (qint32 i = 0; i < codici.size(); ++i) {
        try {
            lista->AddObject(gQuesiti->ItemByCodice(intero(codici[i])));
        } catch (const cErrore&) {
            if (vecchia) throw; // the older layout wants every code
            continue;           // a missing or repeated code is passed over
        }
        indici << i;
        if (i < posizioneSalvata - 1) ++primaDellaPosizione;
    }
    if (vecchia && lista->Count() < gQuesiti->Count()) throw cErrore(cErrore::IndiceFuoriIntervallo());
    const QString date = righe.Leggi();
    lista->RipristinaRisposte(date, righe.Leggi(), indici);
    if (agganci.RiprendiStoria) {
        QStringList altre;
        try {
            for (int i = 0; i < 16; ++i)
                altre << righe.Leggi();
        } catch (const cErrore&) {
        }
        if (const qint64 id = ModSessione::IdStoria(altre)) agganci.RiprendiStoria(id);
    }
    if (posizioneSalvata >= 1) gPosizioneRipresa = primaDellaPosizione;
    gRisposteEsatte = lista->NumRisposteEsatte();
    gQuesiti = lista;
    if (lista->Count() == 0) {
        ModAvvisi::Mostra(QStringLiteral("Nessun quesito trovato per i filtri impostati!"), Attenzione,
                          IAvvisi::Icona::Avviso);
        return Esito::Vuota;
    }
    return Esito::Caricata;
}
} // namespace

namespace ModSessione {

namespace {
QByteArray contenutoSessione(qint32 posizione, const QStringList& extra) {
    QString codici;
    if (gQuesiti)
        for (const auto& q : *gQuesiti)
            codici += QString::number(q->Codice) + u';';
    const QStringList righe = QStringList{Intestazione,
                                          ModFunzioni::RigaImpostazioni(),
                                          QString::number(posizione),
                                          codici,
                                          gQuesiti ? gQuesiti->RisposteDate() : QString(),
                                          gQuesiti ? gQuesiti->RisposteCorrette() : QString()} +
                              extra;
    return AWindows1252(righe.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}
} // namespace

QString PercorsoAutomatico() {
    return PercorsoProgramma(gNomeFile + QStringLiteral(".autosave.test"));
}

namespace {
void nonSalvato(const QString& errore) {
    static bool detto = false;
    if (!detto) {
        detto = true;
        ModAvvisi::NonSalvato(QStringLiteral("Il test in corso non può essere salvato automaticamente in ") +
                                  PercorsoAutomatico(),
                              errore,
                              QStringLiteral("Il test in corso non può essere salvato automaticamente in ") +
                                  PercorsoAutomatico() + QStringLiteral(": ") + errore +
                                  QStringLiteral(". Il test prosegue; se il programma si chiude "
                                                 "all'improvviso, andrà perso."));
    }
}

// The journal's lines applied to the autosave's: the answers, the position and the history row.
QByteArray riunisci(const QByteArray& automatico, const QByteArray& giornale) {
    QList<QByteArray> righe = automatico.split('\n');
    for (QByteArray& r : righe)
        if (r.endsWith('\r')) r.chop(1);
    if (!righe.isEmpty() && righe.last().isEmpty()) righe.removeLast();
    if (righe.size() < 6) return automatico;
    qsizetype inizio = 0;
    for (qsizetype fine; (fine = giornale.indexOf("\r\n", inizio)) >= 0; inizio = fine + 2) {
        const QList<QByteArray> campi = giornale.mid(inizio, fine - inizio).split(';');
        bool ok[4] = {};
        const qint64 posizione = campi.value(0).toLongLong(&ok[0]), indice = campi.value(1).toLongLong(&ok[1]),
                     risposta = campi.value(2).toLongLong(&ok[2]), id = campi.value(3).toLongLong(&ok[3]);
        if (campi.size() != 4 || !ok[0] || !ok[1] || !ok[2] || !ok[3] || indice < 1 ||
            indice > righe[4].size() || risposta < 0 || risposta > 9)
            continue;
        righe[2] = QByteArray::number(posizione);
        righe[4][indice - 1] = char('0' + risposta);
        if (id <= 0) continue;
        const QByteArray storia = RigaStoria(id).toLatin1(), marcatore = MarcatoreStoria.toLatin1();
        qsizetype k = 6;
        while (k < righe.size() && !righe[k].startsWith(marcatore))
            ++k;
        if (k < righe.size())
            righe[k] = storia;
        else
            righe << storia;
    }
    return righe.join("\r\n") + "\r\n";
}
} // namespace

bool SalvaAutomatico(qint32 posizione, const QStringList& extra) {
    QString errore;
    if (SalvaFile(PercorsoAutomatico(), contenutoSessione(posizione, extra), errore)) {
        QFile::remove(PercorsoGiornale()); // what it held is in the file now
        return true;
    }
    nonSalvato(errore);
    return false;
}

namespace {
QString percorsoPreparato() {
    return PercorsoProgramma(gNomeFile + QStringLiteral(".autosave.pronto"));
}
} // namespace

QString PercorsoGiornale() {
    return PercorsoProgramma(gNomeFile + QStringLiteral(".autosave.giornale"));
}

bool AnnotaRisposta(qint32 posizione, qint32 indice, qint32 risposta, qint64 idStoria) {
    QFile giornale(PercorsoGiornale());
    QString errore;
    // One write of a whole line: a killed program leaves the line whole or absent.
    if (giornale.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) &&
        ScriviTutto(giornale,
                    QByteArray::number(posizione) + ';' + QByteArray::number(indice) + ';' +
                        QByteArray::number(risposta) + ';' + QByteArray::number(idStoria) + "\r\n",
                    errore))
        return true;
    nonSalvato(errore.isEmpty() ? InItaliano(giornale.errorString()) : errore);
    return false;
}

bool RiunisciAutomatico() {
    QFile giornale(PercorsoGiornale());
    if (!giornale.exists()) return true;
    QFile automatico(PercorsoAutomatico());
    if (!automatico.open(QIODevice::ReadOnly)) { // a journal without its file has nothing to complete
        giornale.remove();
        return true;
    }
    if (!giornale.open(QIODevice::ReadOnly)) return false;
    QString errore;
    if (!SalvaFile(PercorsoAutomatico(), riunisci(automatico.readAll(), giornale.readAll()), errore)) return false;
    giornale.remove();
    return true;
}

void RimuoviAutomatico() {
    QFile::remove(PercorsoAutomatico());
    QFile::remove(PercorsoGiornale());
    QFile::remove(percorsoPreparato());
}

bool PreparaAutomatico(qint32 posizione) {
    QString errore;
    return SalvaFile(percorsoPreparato(), contenutoSessione(posizione, {}), errore);
}

bool UsaPreparato() {
    QFile::remove(PercorsoGiornale()); // a journal belongs to the file it was written after
    return std::rename(QFile::encodeName(percorsoPreparato()).constData(),
                       QFile::encodeName(PercorsoAutomatico()).constData()) == 0;
}

QString RigaStoria(qint64 id) {
    return MarcatoreStoria + QString::number(id);
}

qint64 IdStoria(const QStringList& righe) {
    for (const QString& r : righe)
        if (r.startsWith(MarcatoreStoria)) {
            bool ok = false;
            const qint64 id = r.mid(MarcatoreStoria.size()).toLongLong(&ok);
            return ok && id > 0 ? id : 0;
        }
    return 0;
}

qint64 IdStoriaAutomatico() {
    RiunisciAutomatico();
    QFile f(PercorsoAutomatico());
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return IdStoria(DaWindows1252(f.read(1 << 20)).split(QStringLiteral("\r\n")).mid(6));
}

QString PercorsoDanneggiato() {
    return PercorsoProgramma(gNomeFile + QStringLiteral(".autosave.danneggiato.test"));
}

void ScartaAutomatico() {
    RiunisciAutomatico();
    QFile::remove(PercorsoDanneggiato());
    if (!QFile::rename(PercorsoAutomatico(), PercorsoDanneggiato())) RimuoviAutomatico();
    QFile::remove(PercorsoGiornale());
}

bool SalvaSessione(const QString& percorso, qint32 posizione) {
    QString descrizione;
    if (SalvaFile(percorso, contenutoSessione(posizione, {}), descrizione)) return true;
    ModAvvisi::Mostra(QStringLiteral("Errore inaspettato nella registrazione della sessione: ") +
                          descrizione + QStringLiteral("."),
                      ModAvvisi::TitoloApplicazione(), IAvvisi::Icona::Errore);
    return false;
}

Esito CaricaSessione(const QString& percorso, const cAgganci& agganci) {
    if (QFileInfo(percorso) == QFileInfo(PercorsoAutomatico())) RiunisciAutomatico();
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
