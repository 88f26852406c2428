// The text decoder on arbitrary payloads, and the round trip of the encoder.
#include "bank/modencoding.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
    const QByteArrayView testo(reinterpret_cast<const char*>(dati), qsizetype(n));
    const QByteArray chiaro = ModEncoding::Decode(testo);
    if (chiaro.size() % 3 != 0) std::abort();
    ModEncoding::BenFormato(testo);
    const QByteArray codificato = ModEncoding::Encode(testo);
    if (!ModEncoding::BenFormato(codificato) || !ModEncoding::Decode(codificato).startsWith(testo))
        std::abort();
    return 0;
}
