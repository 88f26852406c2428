#include "errore.h"

cErrore::cErrore(const QString& descrizione) : m_descrizione(descrizione), m_utf8(descrizione.toUtf8()) {
}

QString cErrore::IndiceFuoriIntervallo() {
    return QStringLiteral("Indice non incluso nell'intervallo");
}
QString cErrore::ChiaveDuplicata() {
    return QStringLiteral("Chiave già associata a un elemento dell'insieme");
}
QString cErrore::ElementoMancante() {
    return QStringLiteral("Elemento non trovato nell'insieme");
}
QString cErrore::TipoNonCorrispondente() {
    return QStringLiteral("Tipo non corrispondente");
}
QString cErrore::FileNonAperto() {
    return QStringLiteral("Nome o numero di file non valido");
}
