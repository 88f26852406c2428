#pragma once

#include <QString>

// How the core reports what must reach the user, without opening a window itself.
// The windows answer with a message box; `tqbanca` prints to standard error.
class IAvvisi {
public:
    enum class Icona { Nessuna, Informazione, Avviso, Errore };
    virtual ~IAvvisi() = default;
    virtual void Mostra(const QString& testo, const QString& titolo, Icona icona) = 0;
};

namespace ModAvvisi {
void Imposta(IAvvisi* destinatario); // null: reports are dropped
void Mostra(const QString& testo, const QString& titolo, IAvvisi::Icona icona);
QString TitoloApplicazione(); // "tormiquestquiz"
} // namespace ModAvvisi
