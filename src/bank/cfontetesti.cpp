#include "cfontetesti.h"

#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t Pagina = size_t(2) << 20;

// Memory for a large file in 2 MB pages where the system offers them: reading a bank of 600 MB then
// takes a few hundred page faults instead of 150,000.
char* riserva(size_t byte) {
    const size_t arrotondati = (byte + Pagina - 1) / Pagina * Pagina;
    void* p = std::aligned_alloc(Pagina, qMax(arrotondati, Pagina));
    if (!p) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(p, qMax(arrotondati, Pagina), MADV_HUGEPAGE);
#endif
    return static_cast<char*>(p);
}
} // namespace

void cFonteTesti::cLibera::operator()(char* p) const {
    std::free(p);
}

cFonteTesti::cFonteTesti(const QString& percorso) {
    const int h = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC);
    if (h < 0) return;
    m_aperta = true;
    struct stat st;
    size_t capacita = ::fstat(h, &st) == 0 && st.st_size > 0 ? size_t(st.st_size) : 0;
    m_dati.reset(riserva(capacita + 1));
    size_t letti = 0;
    for (;;) {
        if (letti == capacita + 1) { // the file grew since: read it to its end
            char* piu = riserva(capacita * 2 + 1);
            std::memcpy(piu, m_dati.get(), letti);
            m_dati.reset(piu);
            capacita = capacita * 2;
        }
        const ssize_t n = ::read(h, m_dati.get() + letti, capacita + 1 - letti);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        letti += size_t(n);
    }
    ::close(h);
    m_dimensione = qint64(letti);
}

QByteArray cFonteTesti::Leggi(qint64 posizione, qint32 lunghezza) const {
    if (lunghezza <= 0 || posizione < 0 || posizione >= m_dimensione) return QByteArray();
    return QByteArray(m_dati.get() + posizione, qsizetype(qMin<qint64>(lunghezza, m_dimensione - posizione)));
}
