#include "comandi.h"

#include "common/salvataggio.h"

#include <cstdio>

cUscita::cUscita(FILE* flusso) {
    // The descriptor, not the C stream: the stream would buffer and hide a failed write.
    m_file.open(fileno(flusso), QIODevice::WriteOnly | QIODevice::Unbuffered);
}
cUscita::~cUscita() {
    Svuota();
}

cUscita& cUscita::operator<<(QByteArrayView testo) {
    m_buffer.append(testo);
    if (m_buffer.size() >= (1 << 20)) Svuota();
    return *this;
}

bool cUscita::Svuota() {
    if (!m_buffer.isEmpty() && m_errore.isEmpty()) {
        QString errore;
        if (!ScriviTutto(m_file, m_buffer, errore)) m_errore = errore.isEmpty() ? QStringLiteral("?") : errore;
    }
    m_buffer.resize(0);
    return m_errore.isEmpty();
}

cUscita& Esito() {
    static cUscita u(stdout);
    return u;
}

cUscita& Errori() {
    static cUscita u(stderr);
    return u;
}

bool cOpzioni::Leggi(const QStringList& argomenti, const QStringList& conValore,
                     const QStringList& senzaValore) {
    for (qsizetype i = 0; i < argomenti.size(); ++i) {
        const QString& a = argomenti[i];
        if (!a.startsWith(QLatin1String("--"))) {
            parole << a;
        } else if (senzaValore.contains(a)) {
            valori.insert(a, QString());
        } else if (conValore.contains(a)) {
            if (i + 1 >= argomenti.size()) {
                Errori() << "tqbanca: manca il valore di " << a << "\n";
                return false;
            }
            valori.insert(a, argomenti[++i]);
        } else {
            Errori() << "tqbanca: opzione sconosciuta " << a << "\n";
            return false;
        }
    }
    return true;
}

bool cOpzioni::Intero(const QString& nome, qint64 predefinito, qint64 minimo, qint64 massimo,
                      qint64& valore) const {
    if (!valori.contains(nome)) {
        valore = predefinito;
        return true;
    }
    bool ok = false;
    valore = valori.value(nome).toLongLong(&ok);
    if (!ok || valore < minimo || valore > massimo) {
        Errori() << "tqbanca: " << nome << " vuole un numero intero da " << minimo << " a " << massimo
                 << ", non \"" << valori.value(nome) << "\"\n";
        return false;
    }
    return true;
}

bool TagCodificato(QByteArrayView tag) {
    static const char* const codificati[] = {
        "QD:", "R1:", "R2:", "R3:", "R4:", "R5:", "HI:", "LE:", "NO:", "IM:"};
    for (const char* t : codificati)
        if (tag == QByteArrayView(t)) return true;
    return false;
}

bool ApriInLettura(QFile& file) {
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return true;
    Errori() << "tqbanca: impossibile leggere " << file.fileName() << ": " << file.errorString() << "\n";
    return false;
}
