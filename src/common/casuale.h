#pragma once

#include <QtGlobal>

// The one pseudo-random generator of the process.
namespace ModCasuale {

// A number in [0, 1) with the 24 bits of precision of a single.
float Rnd();

// Mixes the seconds since midnight into the generator. It does not restart the sequence, so two
// reseeds within the same second still give independent draws. Does nothing while a seed is fixed.
void Randomize();

// Fixes the sequence (tests, `tqbanca --seme`); Randomize then leaves it alone.
void FissaSeme(quint32 seme);
void LiberaSeme();

} // namespace ModCasuale
