#include "casuale.h"
#include "common/orologio.h"

#include <QTime>
#include <random>

namespace {
bool semeFisso = false;
}

namespace ModCasuale {

namespace dettaglio {
quint64 stato = (quint64(std::random_device{}()) << 32) ^ std::random_device{}();
}

void Randomize() {
    if (semeFisso) return;
    const quint64 secondi = quint64(cOrologio::Adesso().time().msecsSinceStartOfDay() / 1000);
    dettaglio::stato ^= secondi * 0xD1B54A32D192ED03ull;
    Rnd();
}

void FissaSeme(quint32 seme) {
    dettaglio::stato = seme;
    semeFisso = true;
}

void LiberaSeme() {
    semeFisso = false;
}

} // namespace ModCasuale
