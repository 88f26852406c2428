#pragma once

#include <QString>
#include <QUrl>

namespace Import {

// Progress of a long read or download, and the user's way to stop it.
class IAvanzamento {
public:
    virtual ~IAvanzamento() = default;
    virtual void Avanzamento(qint64 fatti, qint64 totale) = 0; // totale -1: unknown
    virtual bool Annullato() const = 0;
};

// Downloads an http(s) URL into destinazione (written whole or not at all), waiting in a local
// event loop. False with an Italian message on any failure or when cancelled.
bool Scarica(const QUrl& url, const QString& destinazione, IAvanzamento* avanzamento, QString& errore);

// The bounds of a download; the defaults are those of the call above.
struct LimitiScaricamento {
    qint64 massimoByte = 200LL * 1024 * 1024;
    int massimoRinvii = 5;
    int secondiSilenzio = 30; // no byte for this long: the server is taken as gone
};
bool Scarica(const QUrl& url, const QString& destinazione, IAvanzamento* avanzamento, QString& errore,
             const LimitiScaricamento& limiti);

} // namespace Import
