#pragma once

#include <QByteArray>

// The encoding of the question, answer, explanation, passage, note and picture texts of a bank:
// every three 8-bit characters become five symbols of a private 32-symbol alphabet, least
// significant five bits first. "-" may stand between groups and carries nothing.
namespace ModEncoding {

// Value 0 is the first symbol, 31 the last.
inline constexpr char Alfabeto[] = "Q7XK4MBZ2WTFR9HN3CJ8VPD6GY5LSEA0";

// Symbols are read without regard to case. Deterministic on any input: a symbol outside the
// alphabet counts as value 0 (its group keeps its place, so damage stays in that group), a group
// above 24 bits keeps its low 24 bits, and one to four symbols left over at the end are ignored.
QByteArray Decode(QByteArrayView testo);

// The inverse: blanks fill up the last group.
QByteArray Encode(QByteArrayView testo);

// Whether a payload is whole 24-bit groups of alphabet symbols (with any "-" between them).
bool BenFormato(QByteArrayView testo);

} // namespace ModEncoding
