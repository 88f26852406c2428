// The readers of the interchange formats (Aiken, GIFT, Moodle XML) and of CSV tables, on any bytes;
// what they read is written back in every format and read again.
#include "import/lettore.h"
#include "import/marcatura.h"
#include "import/piattaforme.h"
#include "import/tabella.h"

namespace {
void controlla(Import::Lettura& l) {
    Import::Controlla(l, QStringLiteral("Prova"));
    for (const Import::QuesitoLetto& q : l.quesiti)
        if (q.problemi.isEmpty() && (q.esatta < 1 || q.esatta > q.risposte.size())) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
    const QByteArray byte(reinterpret_cast<const char*>(dati), qsizetype(n));
    Import::SembraAiken(byte);
    Import::SembraGift(byte);
    Import::SembraMoodle(byte);
    QString errore;
    Import::Lettura tutte;
    for (auto leggi : {&Import::LeggiAiken, &Import::LeggiGift, &Import::LeggiMoodle}) {
        Import::Lettura l;
        leggi(byte, QStringLiteral("Prova"), l, errore);
        controlla(l);
        tutte.quesiti += l.quesiti;
    }
    const QString testo = Import::DecodificaTesto(byte);
    for (const QChar s : {QChar(u';'), QChar(u','), QChar(u'\t')}) {
        Import::Lettura l;
        Import::LeggiFogli({Import::Foglio{QStringLiteral("F"), Import::LeggiCsv(testo, s)}},
                           Import::Opzioni(), QStringLiteral("Prova"), l, errore);
        controlla(l);
    }
    Import::SeparatoreTabella(testo);
    Import::DaMarcatura(Import::RiduciHtml(testo));
    Import::InHtml(testo);
    // What was read goes out and comes back in.
    Import::Lettura di;
    Import::LeggiGift(Import::ScriviGift(tutte.quesiti), QStringLiteral("Prova"), di, errore);
    Import::LeggiMoodle(Import::ScriviMoodle(tutte.quesiti), QStringLiteral("Prova"), di, errore);
    Import::LeggiAiken(Import::ScriviAiken(tutte.quesiti), QStringLiteral("Prova"), di, errore);
    Import::ScriviCsv(tutte.quesiti);
    return 0;
}
