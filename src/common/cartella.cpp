#include "cartella.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& cartellaImpostata() {
    static QString c;
    return c;
}

bool haBanche(const QString& cartella) {
    return !QDir(cartella).entryList({QStringLiteral("tq_*.bin")}, QDir::Files).isEmpty();
}

bool scrivibile(const QString& cartella) {
    const QFileInfo i(cartella);
    return i.isDir() && i.isWritable();
}

// Copies what is missing or older in `a`; a copy goes through a temporary name, so a half copy
// never takes the place of a bank.
bool allinea(const QString& da, const QString& a, const QStringList& filtri) {
    if (!QDir().mkpath(a)) return false;
    for (const QFileInfo& origine : QDir(da).entryInfoList(filtri, QDir::Files)) {
        const QFileInfo copia(a + QLatin1Char('/') + origine.fileName());
        if (copia.exists() && copia.lastModified() >= origine.lastModified() &&
            copia.size() == origine.size())
            continue;
        const QString provvisoria = copia.filePath() + QStringLiteral(".nuovo");
        QFile::remove(provvisoria);
        if (!QFile::copy(origine.filePath(), provvisoria)) return false;
        QFile::remove(copia.filePath());
        if (!QFile::rename(provvisoria, copia.filePath())) return false;
    }
    return true;
}
} // namespace

QString CartellaPer(const QString& eseguibile, const QString& utente) {
    if (haBanche(eseguibile) && scrivibile(eseguibile)) return eseguibile; // a build, or a copy the user owns
    QString installata = QDir::cleanPath(eseguibile + QStringLiteral("/../share/tormiquestquiz"));
    if (!haBanche(installata)) installata = eseguibile;
    if (utente.isEmpty()) return installata;
    if (!allinea(installata, utente, {QStringLiteral("tq_*.bin")}) ||
        !allinea(installata + QStringLiteral("/img"), utente + QStringLiteral("/img"),
                 {QStringLiteral("*.gif")}))
        return scrivibile(utente) && haBanche(utente) ? utente : installata;
    return utente;
}

QString CartellaProgramma() {
    if (!cartellaImpostata().isEmpty()) return cartellaImpostata();
    static const QString calcolata = [] {
        const QString dati = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        return CartellaPer(QCoreApplication::applicationDirPath(),
                           dati.isEmpty() ? QString() : dati + QStringLiteral("/tormiquestquiz"));
    }();
    return calcolata;
}

void ImpostaCartellaProgramma(const QString& cartella) {
    cartellaImpostata() = cartella;
}

QString PercorsoProgramma(const QString& relativo) {
    return CartellaProgramma() + QLatin1Char('/') + relativo;
}
