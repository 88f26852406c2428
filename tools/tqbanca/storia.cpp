#include "comandi.h"

#include "history/cstoria.h"
#include "history/esportastoria.h"
#include "state/modglobal.h"

#include <QFileInfo>
#include <algorithm>

namespace {
QString ora(const QDateTime& t) {
    return t.isValid() ? t.toString(Qt::ISODate) : QString();
}
QString lettera(qint32 n) {
    return n >= 1 && n <= 5 ? QString(QChar(u'A' + n - 1)) : QStringLiteral("-");
}
} // namespace

// The tests of the history, one tab-separated line each, oldest first; with --risposte then every
// answer, one line each. With --csv a spreadsheet table of the tests or (with --risposte) of the answers.
int Storia(const QStringList& argomenti) {
    cOpzioni o;
    if (!o.Leggi(argomenti, {"--cartella", "--banca"}, {"--risposte", "--csv"})) return 1;
    if (!o.Presente("--banca") || !o.parole.isEmpty()) {
        Errori() << "uso: tqbanca storia [--cartella DIR] --banca NOME [--risposte] [--csv]\n";
        return 1;
    }
    if (!ImpostaCartellaEBanca(o, false)) return 1;
    // No test yet is no error: the tables are empty.
    if (const QString percorso = cStoria::PercorsoPer(ModGlobal::gNomeFile); !QFileInfo::exists(percorso)) {
        Errori() << "tqbanca: nessun test registrato: manca " << percorso << "\n";
        if (o.Presente("--csv"))
            Esito() << (o.Presente("--risposte") ? ModEsportaStoria::CsvRisposte({})
                                                 : ModEsportaStoria::CsvTest({}));
        return 0;
    }
    if (o.Presente("--csv") && o.Presente("--risposte")) { // written as read: memory stays flat
        QString errore;
        const std::unique_ptr<cStoria> storia = ModEsportaStoria::Apri(errore);
        const bool scritto = storia && ModEsportaStoria::CsvRisposte(*storia, [](QByteArrayView pezzo) {
            return Esito() << pezzo, Esito().Errore().isEmpty(); // a failed write ends the reading
        }, errore);
        if (!scritto) {
            Errori() << "tqbanca: " << errore << "\n";
            return 1;
        }
        return 0;
    }
    if (o.Presente("--csv")) { // the tests
        QByteArray csv;
        QString errore;
        if (!ModEsportaStoria::Csv(o.Presente("--risposte"), csv, errore)) {
            Errori() << "tqbanca: " << errore << "\n";
            return 1;
        }
        Esito() << csv;
        return 0;
    }
    QString errore;
    const std::unique_ptr<cStoria> storia = ModEsportaStoria::Apri(errore);
    if (!storia) {
        Errori() << "tqbanca: " << errore << "\n";
        return 1;
    }
    QList<cStoria::cTest> test = storia->Test();
    std::reverse(test.begin(), test.end());
    for (const auto& t : test)
        Esito() << QStringList{QString::number(t.id),
                               t.banca,
                               ora(t.inizio),
                               ora(t.fine),
                               t.modo,
                               QString::number(t.argomento),
                               QString::number(t.ordine),
                               QString::number(t.numero),
                               QString::number(t.limiteMinuti),
                               QString::number(t.quesiti),
                               QString::number(t.esatte),
                               QString::number(t.errate),
                               QString::number(t.nonDate),
                               t.punteggio ? QString::number(*t.punteggio, 'f', 2) : QString(),
                               t.superato ? (*t.superato ? QStringLiteral("sì") : QStringLiteral("no"))
                                          : QString()}
                       .join(u'\t')
                << "\n";
    if (o.Presente("--risposte"))
        for (const auto& r : storia->Risposte())
            Esito() << QStringList{QString::number(r.test),
                                   QString::number(r.posizione),
                                   QString::number(r.codice),
                                   QString::fromLatin1(r.chiave),
                                   lettera(r.data),
                                   lettera(r.corretta),
                                   r.esito,
                                   r.millisecondi >= 0 ? QString::number(r.millisecondi) : QString(),
                                   ora(r.ora)}
                           .join(u'\t')
                    << "\n";
    return 0;
}
