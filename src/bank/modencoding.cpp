#include "modencoding.h"

#include <array>

namespace {
constexpr signed char Separatore = -2;
constexpr signed char Estraneo = -1;

constexpr std::array<signed char, 256> tabellaValori() {
    std::array<signed char, 256> t{};
    for (auto& v : t)
        v = Estraneo;
    for (int i = 0; i < 32; ++i) {
        const char c = ModEncoding::Alfabeto[i];
        t[uchar(c)] = static_cast<signed char>(i);
        if (c >= 'A' && c <= 'Z') t[uchar(c - 'A' + 'a')] = static_cast<signed char>(i);
    }
    t[uchar('-')] = Separatore;
    return t;
}
constexpr auto Valori = tabellaValori();
} // namespace

namespace ModEncoding {

QByteArray Decode(QByteArrayView testo) {
    QByteArray risultato;
    risultato.reserve(testo.size() / 5 * 3);
    quint32 v = 0;
    int k = 0;
    for (const char c : testo) {
        const signed char s = Valori[uchar(c)];
        if (s == Separatore) continue;
        if (s > 0) v |= quint32(s) << (5 * k);
        if (++k == 5) {
            risultato.append(char((v >> 16) & 0xFF));
            risultato.append(char((v >> 8) & 0xFF));
            risultato.append(char(v & 0xFF));
            v = 0;
            k = 0;
        }
    }
    return risultato;
}

QByteArray Encode(QByteArrayView testo) {
    const qsizetype gruppi = (testo.size() + 2) / 3;
    QByteArray risultato(gruppi * 5, Qt::Uninitialized);
    char* out = risultato.data();
    for (qsizetype g = 0; g < gruppi; ++g) {
        quint32 v = 0;
        for (int j = 0; j < 3; ++j) {
            const qsizetype i = g * 3 + j;
            v = (v << 8) | (i < testo.size() ? uchar(testo[i]) : uchar(' '));
        }
        for (int k = 0; k < 5; ++k)
            *out++ = Alfabeto[(v >> (5 * k)) & 31];
    }
    return risultato;
}

bool BenFormato(QByteArrayView testo) {
    qsizetype simboli = 0;
    for (const char c : testo) {
        const signed char s = Valori[uchar(c)];
        if (s == Estraneo) return false;
        if (s == Separatore) continue;
        // The fifth symbol carries bits 20-24 of a 24-bit group: it is always below 16.
        if (simboli % 5 == 4 && s >= 16) return false;
        ++simboli;
    }
    return simboli % 5 == 0;
}

} // namespace ModEncoding
