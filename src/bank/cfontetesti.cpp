#include "cfontetesti.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

cFonteTesti::cFonteTesti(const QString& percorso)
    : m_handle(::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC)) {
}

cFonteTesti::~cFonteTesti() {
    if (m_handle >= 0) ::close(m_handle);
}

QByteArray cFonteTesti::Leggi(qint64 posizione, qint32 lunghezza) const {
    if (m_handle < 0 || lunghezza <= 0 || posizione < 0) return QByteArray();
    QByteArray testo(lunghezza, Qt::Uninitialized);
    qint64 letti = 0;
    while (letti < lunghezza) {
        const ssize_t n =
            ::pread(m_handle, testo.data() + letti, size_t(lunghezza - letti), off_t(posizione + letti));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        letti += n;
    }
    testo.truncate(letti);
    return testo;
}
