#include "avvisi.h"

namespace {
IAvvisi* destinatario = nullptr;
}

namespace ModAvvisi {
void Imposta(IAvvisi* d) {
    destinatario = d;
}
void Mostra(const QString& testo, const QString& titolo, IAvvisi::Icona icona) {
    if (destinatario) destinatario->Mostra(testo, titolo, icona);
}
QString TitoloApplicazione() {
    return QStringLiteral("tormiquestquiz");
}
} // namespace ModAvvisi
