#include "esportastoria.h"

#include "common/csv.h"
#include "state/modglobal.h"

#include <QFileInfo>
#include <algorithm>

namespace {
// Local time in the form Italian spreadsheets read as a date and time.
QString ora(const QDateTime& t) {
    return t.isValid() ? t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}
// The order as the start screen names it; the draws that keep an order of their own by what they are.
QString nomeOrdine(const cStoria::cTest& t) {
    static const QStringList nomi{QStringLiteral("Casuale"),
                                  QStringLiteral("Prima le risposte errate"),
                                  QStringLiteral("Prima i quesiti meno proposti"),
                                  QStringLiteral("Originale come da gazzetta"),
                                  QStringLiteral("Solo le risposte errate"),
                                  QStringLiteral("Ripasso del giorno")};
    if (t.ordine >= 0 && t.ordine < nomi.size()) return nomi[t.ordine];
    if (t.modo == QLatin1String("esame")) return QStringLiteral("Simulazione d'esame");
    if (t.origine > 0) return QStringLiteral("Ripetizione degli errori");
    return QStringLiteral("Ordine del test ripreso");
}
QString lettera(qint32 n) {
    return n >= 1 && n <= 5 ? QString(QChar(u'A' + n - 1)) : QString();
}
} // namespace

namespace ModEsportaStoria {

QByteArray CsvTest(const QList<cStoria::cTest>& test) {
    QList<QStringList> righe{{QStringLiteral("Test"), QStringLiteral("Banca"), QStringLiteral("Inizio"),
                              QStringLiteral("Fine"), QStringLiteral("Modo"), QStringLiteral("Argomento"),
                              QStringLiteral("N. argomento"), QStringLiteral("Ordine"),
                              QStringLiteral("N. ordine"), QStringLiteral("Numero"),
                              QStringLiteral("Limite minuti"), QStringLiteral("Quesiti"),
                              QStringLiteral("Esatte"), QStringLiteral("Errate"), QStringLiteral("Non date"),
                              QStringLiteral("Percentuale esatte"), QStringLiteral("Punteggio"),
                              QStringLiteral("Superato"), QStringLiteral("Ripete gli errori del test")}};
    for (const cStoria::cTest& t : test)
        righe << QStringList{
            QString::number(t.id),
            t.banca,
            ora(t.inizio),
            ora(t.fine),
            t.modo,
            t.argomento == 0 && t.descrizioneArgomento.isEmpty() ? QStringLiteral("TUTTI GLI ARGOMENTI")
                                                                 : t.descrizioneArgomento,
            QString::number(t.argomento),
            nomeOrdine(t),
            QString::number(t.ordine),
            QString::number(t.numero),
            QString::number(t.limiteMinuti),
            QString::number(t.quesiti),
            QString::number(t.esatte),
            QString::number(t.errate),
            QString::number(t.nonDate),
            t.quesiti > 0 ? ModCsv::Decimale(100.0 * t.esatte / t.quesiti, 1) : QString(),
            t.punteggio ? ModCsv::Decimale(*t.punteggio, 2) : QString(),
            t.superato ? (*t.superato ? QStringLiteral("sì") : QStringLiteral("no")) : QString(),
            t.origine > 0 ? QString::number(t.origine) : QString()};
    return ModCsv::Documento(righe);
}

QByteArray CsvRisposte(const QList<cStoria::cRisposta>& risposte) {
    QList<QStringList> righe{{QStringLiteral("Test"), QStringLiteral("Posizione"), QStringLiteral("Codice"),
                              QStringLiteral("Chiave"), QStringLiteral("Argomento"),
                              QStringLiteral("Risposta data"), QStringLiteral("Risposta corretta"),
                              QStringLiteral("Esito"), QStringLiteral("Secondi"), QStringLiteral("Ora")}};
    for (const cStoria::cRisposta& r : risposte)
        righe << QStringList{QString::number(r.test),
                             QString::number(r.posizione),
                             QString::number(r.codice),
                             QString::fromLatin1(r.chiave),
                             QString::number(r.argomento),
                             lettera(r.data),
                             lettera(r.corretta),
                             r.esito,
                             r.millisecondi >= 0 ? ModCsv::Decimale(r.millisecondi / 1000.0, 3) : QString(),
                             ora(r.ora)};
    return ModCsv::Documento(righe);
}

std::unique_ptr<cStoria> Apri(QString& errore) {
    const QString percorso = cStoria::PercorsoPer(ModGlobal::gNomeFile);
    if (!QFileInfo::exists(percorso)) {
        errore = QStringLiteral("nessun test registrato: manca %1").arg(percorso);
        return nullptr;
    }
    auto storia = std::make_unique<cStoria>(percorso);
    if (!storia->Aperta()) {
        errore = QStringLiteral("impossibile leggere %1: %2").arg(percorso, storia->Errore());
        return nullptr;
    }
    return storia;
}

bool Csv(bool risposte, QByteArray& csv, QString& errore) {
    const std::unique_ptr<cStoria> storia = Apri(errore);
    if (!storia) return false;
    if (risposte) {
        csv = CsvRisposte(storia->Risposte());
    } else {
        QList<cStoria::cTest> test = storia->Test();
        std::reverse(test.begin(), test.end());
        csv = CsvTest(test);
    }
    return true;
}

} // namespace ModEsportaStoria
