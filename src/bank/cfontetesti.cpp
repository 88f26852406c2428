#include "cfontetesti.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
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

// The leased mappings, where the signal handler finds them by descriptor. A slot goes
// Libero -> Attivo (leased) -> InCopia (the handler copying) -> Privato, or Attivo -> Chiuso at
// destruction; only the handler and the destructor move it out of Attivo, each by one exchange.
enum Stato : int { Libero, Preparato, Attivo, InCopia, Privato, Chiuso };
struct cPosto {
    std::atomic<int> stato{Libero};
    std::atomic<int> descrittore{-1};
    std::atomic<char*> dati{nullptr};
    std::atomic<size_t> byte{0};
};
constexpr int Posti = 64;
cPosto gPosti[Posti];
int gSegnale = 0; // 0: leases not used

// Someone opens the file to write it: the pages become private (same addresses, same bytes), then
// the lease goes back so the writer proceeds. Only async-signal-safe calls.
void stacca(cPosto& p) {
    int attivo = Attivo;
    if (!p.stato.compare_exchange_strong(attivo, InCopia)) return;
    char* const dati = p.dati.load();
    const size_t byte = p.byte.load();
    void* copia = ::mmap(nullptr, byte, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copia != MAP_FAILED) {
        std::memcpy(copia, dati, byte);
        if (::mremap(copia, byte, byte, MREMAP_MAYMOVE | MREMAP_FIXED, dati) == MAP_FAILED)
            ::munmap(copia, byte);
        else // without memory for the copy the system breaks the lease itself after its wait
            ::fcntl(p.descrittore.load(), F_SETLEASE, F_UNLCK);
    }
    p.stato.store(Privato);
}

void restituisci(int, siginfo_t* info, void*) {
    const int errnoPrima = errno;
    for (cPosto& p : gPosti)
        if (p.descrittore.load() == info->si_fd) stacca(p);
    errno = errnoPrima;
}

// A real-time signal nobody else handles carries the lease breaks, with the descriptor.
bool installaGestore() {
    static std::once_flag fatto;
    std::call_once(fatto, [] {
        const int s = SIGRTMIN + 5;
        if (s > SIGRTMAX) return;
        struct sigaction prima {};
        if (::sigaction(s, nullptr, &prima) != 0 || prima.sa_handler != SIG_DFL) return;
        struct sigaction a {};
        a.sa_sigaction = restituisci;
        a.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&a.sa_mask);
        if (::sigaction(s, &a, nullptr) == 0) gSegnale = s;
    });
    return gSegnale != 0;
}
} // namespace

cFonteTesti::cFonteTesti(const QString& percorso) {
    const int h = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC);
    if (h < 0) return;
    m_aperta = true;
    if (!Mappa(h)) {
        Copia(h);
        ::close(h);
    }
}

cFonteTesti::~cFonteTesti() {
    if (m_posto < 0) {
        std::free(m_dati);
        return;
    }
    cPosto& p = gPosti[m_posto];
    int attivo = Attivo;
    if (!p.stato.compare_exchange_strong(attivo, Chiuso))
        while (p.stato.load() == InCopia) // the handler is finishing a copy on another thread
            std::this_thread::yield();
    ::munmap(m_dati, m_riservati);
    const int h = p.descrittore.exchange(-1);
    ::close(h); // gives the lease back
    p.stato.store(Libero);
}

// Under a read lease the file cannot change while it is mapped: a writer's open waits for the handler.
bool cFonteTesti::Mappa(int h) {
    if (!installaGestore()) return false;
    int posto = -1;
    for (int i = 0; i < Posti && posto < 0; ++i) {
        int libero = Libero;
        if (gPosti[i].stato.compare_exchange_strong(libero, Preparato)) posto = i;
    }
    if (posto < 0) return false;
    cPosto& p = gPosti[posto];
    const auto rinuncia = [&] {
        ::fcntl(h, F_SETLEASE, F_UNLCK);
        p.descrittore.store(-1);
        p.stato.store(Libero);
        return false;
    };
    p.descrittore.store(h);
    // Refused when the file is open for writing anywhere, not ours, or on a file system without leases.
    if (::fcntl(h, F_SETSIG, gSegnale) != 0 || ::fcntl(h, F_SETOWN, ::getpid()) != 0 ||
        ::fcntl(h, F_SETLEASE, F_RDLCK) != 0)
        return rinuncia();
    struct stat st;
    if (::fstat(h, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return rinuncia();
    const size_t byte = size_t(st.st_size);
    void* dati = ::mmap(nullptr, byte, PROT_READ, MAP_PRIVATE | MAP_POPULATE, h, 0);
    if (dati == MAP_FAILED) return rinuncia();
    m_dati = static_cast<char*>(dati);
    m_dimensione = qint64(byte);
    m_riservati = byte;
    m_posto = posto;
    p.dati.store(m_dati);
    p.byte.store(byte);
    p.stato.store(Attivo);
    // A writer that came before the slot was active got no copy from the handler: made here.
    if (::fcntl(h, F_GETLEASE) != F_RDLCK) stacca(p);
    return true;
}

void cFonteTesti::Copia(int h) {
    struct stat st;
    size_t capacita = ::fstat(h, &st) == 0 && st.st_size > 0 ? size_t(st.st_size) : 0;
    m_dati = riserva(capacita + 1);
    size_t letti = 0;
    for (;;) {
        if (letti == capacita + 1) { // the file grew since: read it to its end
            char* piu = riserva(capacita * 2 + 1);
            std::memcpy(piu, m_dati, letti);
            std::free(m_dati);
            m_dati = piu;
            capacita = capacita * 2;
        }
        const ssize_t n = ::read(h, m_dati + letti, capacita + 1 - letti);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        letti += size_t(n);
    }
    m_dimensione = qint64(letti);
}

std::unique_ptr<QIODevice> cFonteTesti::Lettura() const {
    if (m_posto < 0) return nullptr;
    const int copia = ::fcntl(gPosti[m_posto].descrittore.load(), F_DUPFD_CLOEXEC, 0);
    if (copia < 0) return nullptr;
    auto f = std::make_unique<QFile>();
    if (!f->open(copia, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle) ||
        !f->seek(0)) {
        if (!f->isOpen()) ::close(copia);
        return nullptr;
    }
    return f;
}

bool cFonteTesti::Condivisa() const {
    return m_posto >= 0 && gPosti[m_posto].stato.load() == Attivo;
}

QByteArray cFonteTesti::Leggi(qint64 posizione, qint32 lunghezza) const {
    if (lunghezza <= 0 || posizione < 0 || posizione >= m_dimensione) return QByteArray();
    return QByteArray(m_dati + posizione, qsizetype(qMin<qint64>(lunghezza, m_dimensione - posizione)));
}
