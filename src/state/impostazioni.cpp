#include "impostazioni.h"

#include "common/avvisi.h"
#include "common/testo.h"

#include <QFileInfo>

#include <QSettings>
#include <cmath>

namespace {
QString& fileImpostato() {
    static QString f;
    return f;
}

QSettings apri() {
    if (!fileImpostato().isEmpty()) return QSettings(fileImpostato(), QSettings::IniFormat);
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tormiquest"),
                     QStringLiteral("Tormiquest"));
}
} // namespace

namespace ModImpostazioni {

QString Leggi(const QString& chiave, const QString& predefinito) {
    QSettings s = apri();
    s.beginGroup(QStringLiteral("ZUZIZA"));
    const QVariant v = s.value(chiave);
    // An unquoted comma typed in the file makes a list of the parts: the text is what was typed.
    if (v.metaType() == QMetaType::fromType<QStringList>()) return v.toStringList().join(u',');
    return v.isValid() ? v.toString() : predefinito;
}

void Scrivi(const QString& chiave, const QString& valore) {
    // The store takes a lock file beside itself to write, and waits for it for ever when it can
    // neither make it nor remove a stale one: a store that cannot be written is left alone.
    const QString file = File();
    const QFileInfo info(file), cartella(info.absolutePath());
    if ((cartella.exists() && !cartella.isWritable()) || (info.exists() && !info.isWritable())) {
        static bool detto = false;
        if (!detto) {
            detto = true;
            ModAvvisi::Mostra(QStringLiteral("Le impostazioni non possono essere salvate in ") + file +
                                  QStringLiteral(": la cartella o il file non si possono scrivere. Le scelte "
                                                 "fatte ora non saranno ricordate al prossimo avvio."),
                              QStringLiteral("Attenzione!"), IAvvisi::Icona::Avviso);
        }
        return;
    }
    QSettings s = apri();
    s.beginGroup(QStringLiteral("ZUZIZA"));
    s.setValue(chiave, valore);
}

QStringList Chiavi() {
    QSettings s = apri();
    s.beginGroup(QStringLiteral("ZUZIZA"));
    return s.childKeys();
}

void Rimuovi(const QString& chiave) {
    const QFileInfo info(File()), cartella(info.absolutePath());
    if ((cartella.exists() && !cartella.isWritable()) || (info.exists() && !info.isWritable()))
        return; // as Scrivi: a store that cannot be written is left alone
    QSettings s = apri();
    s.beginGroup(QStringLiteral("ZUZIZA"));
    s.remove(chiave);
}

QString File() {
    return apri().fileName();
}
void ImpostaFile(const QString& file) {
    fileImpostato() = file;
}

bool Numero(QStringView testo, double& valore) {
    const QStringView t = TrimBlanks(testo);
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    bool cifre = false, separatore = false;
    QString normale = t.left(i).toString();
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            cifre = true;
            normale += c;
        } else if ((c == u',' || c == u'.') && !separatore) {
            separatore = true;
            normale += u'.';
        } else {
            return false;
        }
    }
    if (!cifre) return false;
    bool ok = false;
    valore = normale.toDouble(&ok);
    return ok && std::isfinite(valore);
}

qint32 ArrotondaPari(double v) {
    return qint32(std::nearbyint(v));
}

bool NumeroIntero(QStringView testo, qint32& valore) {
    double d;
    if (!Numero(testo, d)) return false;
    const double r = std::nearbyint(d);
    if (r < double(INT32_MIN) || r > double(INT32_MAX)) return false;
    valore = qint32(r);
    return true;
}

} // namespace ModImpostazioni
