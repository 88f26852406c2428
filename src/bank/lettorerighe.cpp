#include "lettorerighe.h"

#include <cstring>

cLettoreRighe::cLettoreRighe(QIODevice& dispositivo, qsizetype blocco)
    : m_dispositivo(&dispositivo), m_blocco(blocco, Qt::Uninitialized) {
}

cLettoreRighe::cLettoreRighe(QByteArrayView dati) : m_dati(dati.data()), m_len(dati.size()) {
}

bool cLettoreRighe::Riempi() {
    if (m_finito || !m_dispositivo) {
        m_finito = true;
        return false;
    }
    m_inizioBlocco += m_len;
    m_pos = 0;
    m_dati = m_blocco.constData();
    m_len = m_dispositivo->read(m_blocco.data(), m_blocco.size());
    if (m_len <= 0) {
        m_len = 0;
        m_finito = true;
        return false;
    }
    if (m_crInSospeso) { // a CR LF split between two blocks
        m_crInSospeso = false;
        if (m_dati[0] == '\n') m_pos = 1;
    }
    return true;
}

bool cLettoreRighe::Prossima(QByteArrayView& riga) {
    bool riportando = false;
    m_riporto.resize(0);
    for (;;) {
        if (m_pos >= m_len && !Riempi()) {
            if (!riportando) return false;
            riga = m_riporto;
            ++m_numero;
            return true;
        }
        if (!riportando) m_inizioRiga = m_inizioBlocco + m_pos;
        const char* inizio = m_dati + m_pos;
        const size_t resto = size_t(m_len - m_pos);
        const char* lf = static_cast<const char*>(std::memchr(inizio, '\n', resto));
        const size_t finoA = lf ? size_t(lf - inizio) : resto;
        const char* cr = static_cast<const char*>(std::memchr(inizio, '\r', finoA));
        const char* fine = cr ? cr : lf;
        if (!fine) {
            m_riporto.append(inizio, qsizetype(resto));
            riportando = true;
            m_pos = m_len;
            continue;
        }
        const qsizetype lunghezza = fine - inizio;
        if (riportando) {
            m_riporto.append(inizio, lunghezza);
            riga = m_riporto;
        } else {
            riga = QByteArrayView(inizio, lunghezza);
        }
        m_pos += lunghezza + 1;
        if (*fine == '\r') {
            if (m_pos < m_len) {
                if (m_dati[m_pos] == '\n') ++m_pos;
            } else {
                m_crInSospeso = true;
            }
        }
        ++m_numero;
        return true;
    }
}
