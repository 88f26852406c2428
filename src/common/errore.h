#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// An error raised to the caller. Its description is the text that a message such as
// "Errore inaspettato nel caricamento della sessione: " + Descrizione() + "." shows to the user.
class cErrore : public std::exception {
public:
    explicit cErrore(const QString& descrizione);
    const QString& Descrizione() const noexcept { return m_descrizione; }
    const char* what() const noexcept override { return m_utf8.constData(); }

    // The descriptions of the runtime errors the system raises.
    static QString IndiceFuoriIntervallo();
    static QString ChiaveDuplicata();
    static QString ElementoMancante();
    static QString TipoNonCorrispondente();
    static QString FileNonAperto();

private:
    QString m_descrizione;
    QByteArray m_utf8;
};
