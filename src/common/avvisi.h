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
// A failure to save, told together with the others of the same moment (one answer that reaches neither
// the history nor the autosave on a full disk is one message): `soggetto` says what could not be saved,
// `testo` is the whole message when it comes alone. Shown when the moment is over (the event loop).
void NonSalvato(const QString& soggetto, const QString& errore, const QString& testo);
} // namespace ModAvvisi
