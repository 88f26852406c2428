#include "esportastatistiche.h"

#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "common/csv.h"
#include "common/salvataggio.h"
#include "state/crecordbase.h"
#include "state/modglobal.h"

#include <QFile>
#include <QRegularExpression>
#include <optional>

namespace ModEsportaStatistiche {

QByteArray Csv(const cQuesiti& quesiti, cRecordBase* statistiche) {
    static const QRegularExpression pre(QStringLiteral("</?pre>"), QRegularExpression::CaseInsensitiveOption);
    const bool aperte = statistiche && statistiche->Initialized();
    qint32 massimo = 0;
    for (const auto& q : quesiti)
        massimo = qMax(massimo, q->Codice);
    std::optional<cRecordBase::cLetturaBlocco> lettura;
    if (aperte) lettura.emplace(*statistiche, massimo);
    QList<QStringList> righe{{QStringLiteral("Codice"), QStringLiteral("N. gazzetta"),
                              QStringLiteral("Argomento"), QStringLiteral("Testo"),
                              QStringLiteral("Visualizzazioni"), QStringLiteral("Esatte"),
                              QStringLiteral("Errate"), QStringLiteral("Contrassegnata errata")}};
    for (const auto& q : quesiti) {
        if (q->Difficolta == 9) continue;
        cRecordSpec r;
        if (aperte) {
            try {
                r = statistiche->ReadRecord(q->Codice);
            } catch (...) {
            }
        }
        // The text as displayed, its lines kept (a spreadsheet cell holds them), a block with its spaces.
        const QString visuale = q->VisualDescrizione();
        QString testo = visuale.contains(QLatin1String("</pre>"), Qt::CaseInsensitive)
                            ? q->VisualDescrizioneSaveSpaces()
                            : visuale;
        testo.remove(pre);
        testo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        righe << QStringList{QString::number(q->Codice),
                             QString::number(q->IDGazzetta),
                             q->Argomento() ? q->Argomento()->Descrizione : QString(),
                             testo,
                             QString::number(r.nVisualizzate),
                             QString::number(r.nEsatte),
                             QString::number(r.nSbagliate),
                             r.bnUltimoEsito == 2 ? QStringLiteral("sì") : QStringLiteral("no")};
    }
    return ModCsv::Documento(righe);
}

bool CsvBanca(QByteArray& csv, QString& errore) {
    const QString percorso = PercorsoProgramma(ModGlobal::gNomeFile);
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly)) {
        errore = QStringLiteral("impossibile leggere la banca dati %1: %2")
                     .arg(percorso, InItaliano(file.errorString()));
        return false;
    }
    file.close();
    cDocumento banca;
    banca.LoadFromText(percorso);
    cRecordBase statistiche;
    statistiche.OpenExisting(PercorsoProgramma(ModGlobal::NomeFileRecordBase()));
    csv = Csv(*banca.Quesiti(), &statistiche);
    return true;
}

} // namespace ModEsportaStatistiche
