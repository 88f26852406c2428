#pragma once

#include <QtGlobal>

// A colour as stored: red in the low byte, green in the next, blue in the third.
using Colore = qint32;
constexpr Colore RGB(int r, int g, int b) {
    return qint32(r | (g << 8) | (b << 16));
}
constexpr int Rosso(Colore c) {
    return c & 0xFF;
}
constexpr int Verde(Colore c) {
    return (c >> 8) & 0xFF;
}
constexpr int Blu(Colore c) {
    return (c >> 16) & 0xFF;
}
