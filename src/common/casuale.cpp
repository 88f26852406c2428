#include "casuale.h"

#include <QTime>
#include <random>

namespace {
std::mt19937& generatore() {
    static std::mt19937 g{std::random_device{}()};
    return g;
}
bool semeFisso = false;
} // namespace

namespace ModCasuale {

float Rnd() { return float(generatore()() >> 8) * (1.0f / 16777216.0f); }

void Randomize() {
    if (semeFisso)
        return;
    const quint32 secondi = quint32(QTime::currentTime().msecsSinceStartOfDay() / 1000);
    generatore().seed(generatore()() ^ (secondi * 2654435761u));
}

void FissaSeme(quint32 seme) {
    generatore().seed(seme);
    semeFisso = true;
}

void LiberaSeme() { semeFisso = false; }

} // namespace ModCasuale
