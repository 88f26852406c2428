#include "state/dataesame.h"

#include "state/impostazioni.h"

namespace ModDataEsame {

namespace {
const QString Formato = QStringLiteral("yyyy-MM-dd");

QString chiave(const QString& codice) {
    return QStringLiteral("Esame") + codice + QStringLiteral("_Data");
}
} // namespace

QDate DaTesto(const QString& testo) {
    const QDate d = QDate::fromString(testo.trimmed(), Formato);
    // The round trip turns away "2027-2-30" and "2027-3-1" alike.
    if (!d.isValid() || d.toString(Formato) != testo.trimmed() || d.year() < 1900 || d.year() > 9999)
        return {};
    return d;
}

QDate Leggi(const QString& codice) {
    return DaTesto(ModImpostazioni::Leggi(chiave(codice)));
}

void Scrivi(const QString& codice, const QDate& data) {
    if (data.isValid())
        ModImpostazioni::Scrivi(chiave(codice), data.toString(Formato));
    else
        ModImpostazioni::Rimuovi(chiave(codice));
}

} // namespace ModDataEsame
