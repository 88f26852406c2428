#include "comandi.h"

#include "bank/lettorerighe.h"
#include "bank/sorgente.h"

#include <QStringDecoder>

int Compila(const QStringList& argomenti) {
    cOpzioni o;
    if (!o.Leggi(argomenti, {}, {})) return 1;
    if (o.parole.size() != 2) {
        Errori() << "uso: tqbanca compila SORGENTE BANCA\n";
        return 1;
    }
    if (StessoFile(o.parole[0], o.parole[1])) {
        Errori() << "tqbanca: il sorgente e la banca sono lo stesso file: " << o.parole[0] << "\n";
        return 1;
    }
    QFile sorgente(o.parole[0]);
    if (!ApriInLettura(sorgente)) return 1;
    cCompilatore banca(o.parole[1]);
    QString motivo; // why the bank could not be written
    if (!banca.Aperto(motivo)) {
        Errori() << "tqbanca: impossibile scrivere " << o.parole[1] << ": " << motivo << "\n";
        return 1;
    }

    cLettoreRighe lettore(sorgente);
    QByteArrayView riga;
    qint64 errori = 0;
    auto errore = [&](const QString& testo) {
        Errori() << o.parole[0] << ": riga " << lettore.NumeroRiga() << ": " << testo << "\n";
        ++errori;
    };
    while (lettore.Prossima(riga)) {
        QStringDecoder utf8(QStringConverter::Utf8);
        const QString testo = utf8.decode(riga);
        if (utf8.hasError()) {
            errore(QStringLiteral("testo non in UTF-8"));
            continue;
        }
        for (const QString& p : banca.Riga(testo))
            errore(p);
    }
    if (errori > 0) {
        banca.Annulla();
        Errori() << o.parole[0] << ": " << errori << (errori == 1 ? " errore" : " errori")
                 << ", banca non scritta\n";
        return 1;
    }
    if (!banca.Chiudi(motivo)) {
        Errori() << "tqbanca: impossibile scrivere " << o.parole[1] << ": " << motivo << "\n";
        return 1;
    }
    return 0;
}
