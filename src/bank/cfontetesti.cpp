#include "cfontetesti.h"

#include <QFile>

cFonteTesti::cFonteTesti(const QString& percorso) {
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return;
    m_aperta = true;
    // One read of the size the file has now; a file that grows meanwhile is read to its end.
    m_dati.resize(qMax<qint64>(file.size(), 0));
    qint64 letti = 0;
    for (;;) {
        if (letti == m_dati.size()) m_dati.resize(letti + (1 << 20));
        const qint64 n = file.read(m_dati.data() + letti, m_dati.size() - letti);
        if (n <= 0) break;
        letti += n;
    }
    m_dati.truncate(letti);
    m_dati.squeeze();
}

QByteArray cFonteTesti::Leggi(qint64 posizione, qint32 lunghezza) const {
    if (lunghezza <= 0 || posizione < 0 || posizione >= m_dati.size()) return QByteArray();
    return m_dati.mid(posizione, lunghezza);
}
