#include "comandi.h"

int Verifica(const QStringList& argomenti) {
    cOpzioni o;
    if (!o.Leggi(argomenti, {}, {})) return 1;
    if (o.parole.size() != 1) {
        Errori() << "uso: tqbanca verifica BANCA\n";
        return 1;
    }
    const QString banca = o.parole[0];
    if (!CompletaAggiornamento(banca)) return 1;
    const ModVerificaBanca::cEsito v = ModVerificaBanca::Verifica(banca);
    if (!v.letta) {
        Errori() << "tqbanca: impossibile leggere " << banca << ": " << v.errore << "\n";
        return 1;
    }
    for (const ModVerificaBanca::cProblema& p : v.problemi)
        Esito() << "riga " << p.riga << ": " << p.testo << "\n";
    Esito() << banca << ": " << v.quesiti << " quesiti, " << qint64(v.argomenti) << " argomenti, "
            << qint64(v.risposte) << " risposte per quesito, " << qint64(v.problemi.size())
            << (v.problemi.size() == 1 ? " problema\n" : " problemi\n");
    return v.problemi.isEmpty() ? 0 : 1;
}
