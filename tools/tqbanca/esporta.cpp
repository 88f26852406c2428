#include "comandi.h"

#include "bank/lettorerighe.h"
#include "bank/modencoding.h"
#include "common/testo.h"
#include "common/testo1252.h"

int Esporta(const QStringList& argomenti) {
    cOpzioni o;
    if (!o.Leggi(argomenti, {}, {})) return 1;
    if (o.parole.size() != 1) {
        Errori() << "uso: tqbanca esporta BANCA\n";
        return 1;
    }
    if (!CompletaAggiornamento(o.parole[0])) return 1;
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
