#include "cartella.h"

#include "common/salvataggio.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <pwd.h>
#include <unistd.h>

namespace {
QString& cartellaImpostata() {
    static QString c;
    return c;
}
QString& avviso() {
    static QString a;
    return a;
}
AggiornaBanca& aggiornaBanca() {
    static AggiornaBanca a;
    return a;
}

bool haBanche(const QString& cartella) {
    return !QDir(cartella).entryList({QStringLiteral("tq_*.bin")}, QDir::Files).isEmpty();
}

bool scrivibile(const QString& cartella) {
    const QFileInfo i(cartella);
    return i.isDir() && i.isWritable();
}

// A copy goes through a temporary name, so a half copy never takes the place of a file.
bool copia(const QString& origine, const QString& destinazione) {
    const QString provvisoria = destinazione + QStringLiteral(".nuovo");
    QFile::remove(provvisoria);
    if (!QFile::copy(origine, provvisoria)) return false;
    QFile::remove(destinazione);
    return QFile::rename(provvisoria, destinazione);
}

// Pictures: what is missing or older is copied.
bool allineaImmagini(const QString& da, const QString& a) {
    if (!QDir().mkpath(a)) return false;
    for (const QFileInfo& origine : QDir(da).entryInfoList({QStringLiteral("*.gif")}, QDir::Files)) {
        const QFileInfo c(a + QLatin1Char('/') + origine.fileName());
        if (c.exists() && c.lastModified() >= origine.lastModified() && c.size() == origine.size()) continue;
        if (!copia(origine.filePath(), c.filePath())) return false;
    }
    return true;
}

// Size and modification time: enough to tell that a file has changed since it was noted.
struct cImpronta {
    qint64 dimensione = -1, modifica = -1;
    bool operator==(const cImpronta& a) const { return dimensione == a.dimensione && modifica == a.modifica; }
};
cImpronta impronta(const QString& file) {
    const QFileInfo i(file);
    return i.exists() ? cImpronta{i.size(), i.lastModified().toMSecsSinceEpoch()} : cImpronta{};
}

// The stamp: for each bank, the installed bank last copied and the copy as it was then.
struct cCopia {
    cImpronta installata, copia;
};
const QString Timbro = QStringLiteral(".banche-installate");

QHash<QString, cCopia> leggiTimbro(const QString& cartella) {
    QHash<QString, cCopia> t;
    QFile f(cartella + QLatin1Char('/') + Timbro);
    if (!f.open(QIODevice::ReadOnly)) return t;
    for (const QByteArray& riga : f.readAll().split('\n')) {
        const QList<QByteArray> c = riga.split('\t');
        if (c.size() != 5) continue;
        t.insert(QString::fromUtf8(c[0]),
                 {{c[1].toLongLong(), c[2].toLongLong()}, {c[3].toLongLong(), c[4].toLongLong()}});
    }
    return t;
}

void scriviTimbro(const QString& cartella, const QHash<QString, cCopia>& t) {
    QByteArray testo;
    for (auto it = t.cbegin(); it != t.cend(); ++it)
        testo += it.key().toUtf8() + '\t' + QByteArray::number(it->installata.dimensione) + '\t' +
                 QByteArray::number(it->installata.modifica) + '\t' +
                 QByteArray::number(it->copia.dimensione) + '\t' + QByteArray::number(it->copia.modifica) +
                 '\n';
    QString errore;
    SalvaFile(cartella + QLatin1Char('/') + Timbro, testo,
              errore); // without it, the next run judges by dates
}

bool allineaBanche(const QString& da, const QString& a) {
    if (!QDir().mkpath(a)) return false;
    QHash<QString, cCopia> timbro = leggiTimbro(a);
    bool cambiato = false;
    for (const QFileInfo& origine : QDir(da).entryInfoList({QStringLiteral("tq_*.bin")}, QDir::Files)) {
        const QString nome = origine.fileName(), c = a + QLatin1Char('/') + nome;
        const cImpronta installata = impronta(origine.filePath());
        if (!QFileInfo::exists(c)) {
            if (!copia(origine.filePath(), c)) return false;
            timbro.insert(nome, {installata, impronta(c)});
            cambiato = true;
            continue;
        }
        const auto noto = timbro.constFind(nome);
        bool aggiorna;
        if (noto != timbro.cend()) {
            // Newer than the bank last copied, and the user's copy untouched since: never a bank
            // the user compiled or edited.
            aggiorna = !(installata == noto->installata) && installata.modifica > noto->installata.modifica &&
                       impronta(c) == noto->copia;
        } else {
            // A folder an earlier version filled, without a stamp: a copy older than the installed
            // bank is one it made; a newer one may be the user's.
            aggiorna = QFileInfo(c).lastModified() < origine.lastModified();
            if (!aggiorna) continue;
        }
        if (!aggiorna || !aggiornaBanca()) continue;
        QString errore;
        if (!aggiornaBanca()(origine.filePath(), c, errore)) continue; // the user's bank stays as it was
        timbro.insert(nome, {installata, impronta(c)});
        cambiato = true;
    }
    if (cambiato) scriviTimbro(a, timbro);
    return true;
}

// Where an installed copy keeps the user's files, in the order they are tried: the data folder
// under HOME, the one under the home the system knows for this user (HOME may be unset or wrong),
// and at last a temporary folder.
QStringList cartelleUtente(QString& temporanea) {
    QStringList c;
    if (!qEnvironmentVariableIsEmpty("HOME")) {
        const QString dati = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (!dati.isEmpty()) c << dati + QStringLiteral("/tormiquestquiz");
    }
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
        const QString casa =
            QString::fromLocal8Bit(pw->pw_dir) + QStringLiteral("/.local/share/tormiquestquiz");
        if (!c.contains(casa)) c << casa;
    }
    temporanea = QDir::tempPath() + QStringLiteral("/tormiquestquiz-") + QString::number(::getuid());
    c << temporanea;
    return c;
}
} // namespace

void ImpostaAggiornaBanca(AggiornaBanca a) {
    aggiornaBanca() = std::move(a);
}

QString CartellaPer(const QString& eseguibile, const QStringList& utenti) {
    if (haBanche(eseguibile) && scrivibile(eseguibile)) return eseguibile; // a build, or a copy the user owns
    QString installata = QDir::cleanPath(eseguibile + QStringLiteral("/../share/tormiquestquiz"));
    if (!haBanche(installata)) installata = eseguibile;
    for (const QString& utente : utenti) {
        if (!QDir().mkpath(utente) || !scrivibile(utente)) continue;
        allineaBanche(installata, utente);
        allineaImmagini(installata + QStringLiteral("/img"), utente + QStringLiteral("/img"));
        if (haBanche(utente)) return utente;
    }
    return installata;
}

QString CartellaProgramma() {
    if (!cartellaImpostata().isEmpty()) return cartellaImpostata();
    static const QString calcolata = [] {
        QString temporanea;
        const QStringList utenti = cartelleUtente(temporanea);
        const QString eseguibile = QCoreApplication::applicationDirPath();
        const QString c = CartellaPer(eseguibile, utenti);
        if (c == temporanea)
            avviso() =
                QStringLiteral("La cartella personale non si può scrivere: statistiche, registro e sessioni "
                               "sono conservati in ") +
                c + QStringLiteral(", una cartella temporanea che il sistema può svuotare al riavvio.");
        else if (!scrivibile(c))
            avviso() =
                QStringLiteral("Le statistiche non possono essere conservate: nessuna di queste cartelle si "
                               "può scrivere: ") +
                (QStringList{eseguibile} + utenti).join(QStringLiteral(", ")) + QLatin1Char('.');
        return c;
    }();
    return calcolata;
}

QString AvvisoCartella() {
    return avviso();
}

void ImpostaCartellaProgramma(const QString& cartella) {
    cartellaImpostata() = cartella;
}

QString PercorsoProgramma(const QString& relativo) {
    return CartellaProgramma() + QLatin1Char('/') + relativo;
}
