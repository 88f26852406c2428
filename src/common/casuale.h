#pragma once

#include <QtGlobal>

// The one pseudo-random generator of the process (splitmix64: small, fast, well mixed).
namespace ModCasuale {

namespace dettaglio {
extern quint64 stato;
}

// A number in [0, 1) with the 24 bits of precision of a single.
inline float Rnd() {
    quint64 z = (dettaglio::stato += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return float(z >> 40) * (1.0f / 16777216.0f);
}

// Mixes the seconds since midnight into the generator. It does not restart the sequence, so two
// reseeds within the same second still give independent draws. Does nothing while a seed is fixed.
void Randomize();

// Fixes the sequence (tests, `tqbanca --seme`); Randomize then leaves it alone.
void FissaSeme(quint32 seme);
void LiberaSeme();

} // namespace ModCasuale
