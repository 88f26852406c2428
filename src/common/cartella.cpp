#include "cartella.h"

#include <QCoreApplication>

namespace {
QString& cartellaImpostata() {
    static QString c;
    return c;
}
} // namespace

QString CartellaProgramma() {
    if (!cartellaImpostata().isEmpty())
        return cartellaImpostata();
    return QCoreApplication::applicationDirPath();
}

void ImpostaCartellaProgramma(const QString& cartella) { cartellaImpostata() = cartella; }

QString PercorsoProgramma(const QString& relativo) { return CartellaProgramma() + QLatin1Char('/') + relativo; }
