// The conversions of stored settings and typed fields.
#include "common/testo.h"
#include "state/impostazioni.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
    const QByteArrayView byte(reinterpret_cast<const char*>(dati), qsizetype(n));
    for (const QString& testo : {QString::fromUtf8(byte), QString::fromLatin1(byte)}) {
        qint32 intero;
        double numero;
        bool booleano;
        ModImpostazioni::NumeroIntero(testo, intero);
        if (ModImpostazioni::Numero(testo, numero) && qAbs(numero) < 1e9)
            ModImpostazioni::ArrotondaPari(numero);
        Booleano(testo, booleano);
        InteroDecimale(testo, intero);
        TrimBlanks(testo);
    }
    qint32 intero;
    InteroDecimale(byte, intero);
    return 0;
}
