// The numbered-list parser of published banks, on any text: byte 0x01 switches bold on and off,
// a form feed starts a new page. Every key convention, and the key table reader.
#include "import/lettore.h"
#include "import/lista.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
    const QString testo = QString::fromUtf8(reinterpret_cast<const char*>(dati), qsizetype(n));
    Import::Testo t;
    const bool pagine = testo.contains(u'\f');
    int pagina = 1, numero = 0;
    bool grassetto = false;
    for (const QString& l : testo.split(u'\n')) {
        ++numero;
        Import::Riga r;
        r.numero = numero;
        QString pezzo;
        for (const QChar c : l) {
            if (c == u'\f') {
                ++pagina;
            } else if (c == QChar(1)) {
                if (!pezzo.isEmpty()) r.frammenti << Import::Frammento{pezzo, grassetto};
                pezzo.clear();
                grassetto = !grassetto;
            } else {
                pezzo += c;
            }
        }
        if (!pezzo.isEmpty()) r.frammenti << Import::Frammento{pezzo, grassetto};
        r.pagina = pagine ? pagina : 0;
        t.righe << r;
    }
    const Import::ChiaveEsterna esterna = Import::LeggiChiave(t);
    for (const Import::Chiave c : {Import::Chiave::Auto, Import::Chiave::Grassetto, Import::Chiave::Segno,
                                   Import::Chiave::Riga, Import::Chiave::Prima, Import::Chiave::Tabella}) {
        Import::Opzioni o;
        o.chiave = c;
        Import::Lettura l;
        QString errore;
        Import::LeggiLista(t, o, QStringLiteral("Prova"), c == Import::Chiave::Tabella ? &esterna : nullptr,
                           l, errore);
        Import::Controlla(l, QStringLiteral("Prova"));
        for (const Import::QuesitoLetto& q : l.quesiti)
            if (q.problemi.isEmpty() && (q.esatta < 1 || q.esatta > q.risposte.size())) __builtin_trap();
    }
    return 0;
}
