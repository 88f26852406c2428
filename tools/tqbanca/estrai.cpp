#include "comandi.h"

int Estrai(const QStringList&) {
    Errori() << "tqbanca: estrai non ancora disponibile\n";
    return 1;
}

int Statistiche(const QStringList&) {
    Errori() << "tqbanca: statistiche non ancora disponibile\n";
    return 1;
}
