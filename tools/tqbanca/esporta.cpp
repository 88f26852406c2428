#include "comandi.h"

#include "bank/lettorerighe.h"
#include "bank/modencoding.h"
#include "common/testo.h"
#include "common/testo1252.h"
#include "import/banca.h"
#include "import/piattaforme.h"

namespace {

// The bank in an interchange format: every question with its topic, answers and key.
int esportaFormato(const QString& formato, const QString& percorso) {
    Import::Lettura lettura;
    QString errore;
    if (!Import::LeggiBanca(percorso, lettura, errore)) {
        Errori() << "tqbanca: " << errore << "\n";
        return 1;
    }
    if (formato == QLatin1String("aiken"))
        Esito() << Import::ScriviAiken(lettura.quesiti);
    else if (formato == QLatin1String("gift"))
        Esito() << Import::ScriviGift(lettura.quesiti);
    else if (formato == QLatin1String("moodle"))
        Esito() << Import::ScriviMoodle(lettura.quesiti);
    else
        Esito() << Import::ScriviCsv(lettura.quesiti);
    return 0;
}
} // namespace

int Esporta(const QStringList& argomenti) {
    cOpzioni o;
    if (!o.Leggi(argomenti, {"--formato"}, {})) return 1;
    const QString formato = o.valori.value("--formato", QStringLiteral("sorgente"));
    static const QStringList formati{"sorgente", "aiken", "gift", "moodle", "csv"};
    if (o.parole.size() != 1 || !formati.contains(formato)) {
        Errori() << "uso: tqbanca esporta [--formato aiken|gift|moodle|csv] BANCA\n";
        return 1;
    }
    if (formato != QLatin1String("sorgente")) return esportaFormato(formato, o.parole[0]);
    QFile banca(o.parole[0]);
    if (!ApriInLettura(banca)) return 1;
    cLettoreRighe lettore(banca);
    QByteArrayView riga;
    while (lettore.Prossima(riga)) {
        const QByteArrayView tag = riga.first(qMin<qsizetype>(3, riga.size()));
        if (riga.size() >= 3 && TagCodificato(tag)) {
            const QByteArray chiaro = ModEncoding::Decode(riga.sliced(3));
            Esito() << tag << DaWindows1252(TrimBlanksDestra(chiaro)).toUtf8();
        } else {
            Esito() << DaWindows1252(riga).toUtf8();
        }
        Esito() << "\n";
    }
    return 0;
}
