/*
 * Stores per-question statistics as fixed-size records, each holding five little-endian 32-bit
 * counters, in one file opened under a shared flock. Record n, counted from 1, sits at byte
 * (n-1)·Dimensione and is read and written with pread and pwrite. A cLetturaBlocco is a scoped
 * object that loads a leading run of whole records into m_blocco. While it exists, ReadRecord
 * serves from that copy and WriteRecord updates both the file and the copy. Failures are thrown as
 * cErrore.
 */
#include "crecordbase.h"

#include "common/errore.h"
#include "common/salvataggio.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Shorter input is zero-filled, so a record past the end of the file, where pread returns 0 bytes,
// reads as all-zero counts.
cRecordSpec cRecordSpec::DaByte(QByteArrayView byte) {
    char r[Dimensione] = {};
    std::memcpy(r, byte.data(), size_t(qMin<qsizetype>(byte.size(), Dimensione)));
    cRecordSpec s;
    s.nVisualizzate = qFromLittleEndian<qint32>(r);
    s.nTralasciate = qFromLittleEndian<qint32>(r + 4);
    s.nEsatte = qFromLittleEndian<qint32>(r + 8);
    s.nSbagliate = qFromLittleEndian<qint32>(r + 12);
    s.bnUltimoEsito = qFromLittleEndian<qint32>(r + 16);
    return s;
}

// d must hold Dimensione bytes. Little-endian order keeps the file the same on any host.
void cRecordSpec::InByte(char* d) const {
    qToLittleEndian(nVisualizzate, d);
    qToLittleEndian(nTralasciate, d + 4);
    qToLittleEndian(nEsatte, d + 8);
    qToLittleEndian(nSbagliate, d + 12);
    qToLittleEndian(bnUltimoEsito, d + 16);
}

cRecordBase::~cRecordBase() {
    CloseRecordBase();
}

// Refuses an existing file, while OpenExisting refuses a missing one; both then go through Apri.
bool cRecordBase::CreateNew(const QString& NewFileName) {
    if (QFileInfo::exists(NewFileName)) return false;
    return Apri(NewFileName);
}

bool cRecordBase::OpenExisting(const QString& ExistingFileName) {
    if (!QFileInfo::exists(ExistingFileName)) return false;
    return Apri(ExistingFileName);
}

bool cRecordBase::Apri(const QString& percorso) {
    // Releases any earlier file and block first, so one object never holds two descriptors.
    CloseRecordBase();
    // A shared lock while the file is open: a second handle on it keeps working, and the bank update,
    // which wants it alone, refuses to replace it under us. An update that holds it now ends in a moment;
    // the name may then lead to its new file, which is the one to open.
    const QByteArray nome = QFile::encodeName(percorso);
    int h = -1;
    for (int tentativi = 0; tentativi < 10; ++tentativi) {
        h = ::open(nome.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // An open failure returns at once without retrying.
        if (h < 0) return false;
        int bloccato;
        do
            bloccato = ::flock(h, LOCK_SH);
        while (bloccato < 0 && errno == EINTR);
        struct stat aperto, nominato;
        // The descriptor is kept only if the path still names the same device and inode, meaning
        // the file was not replaced before the lock was taken. Otherwise it is reopened, up to ten
        // times, after which opening fails.
        if (bloccato < 0 || (::fstat(h, &aperto) == 0 && ::stat(nome.constData(), &nominato) == 0 &&
                             aperto.st_dev == nominato.st_dev && aperto.st_ino == nominato.st_ino))
            break; // a file system without locks is used as it is
        ::close(h);
        h = -1;
    }
    if (h < 0) return false;
    m_handle = h;
    m_fileName = percorso;
    return true;
}

void cRecordBase::CloseRecordBase() {
    m_blocco.clear();
    if (m_handle >= 0) ::close(m_handle);
    m_handle = -1;
    m_fileName.clear();
}

// Record 1 is at offset 0 and record 3 at 2·Dimensione; the multiplication is done in 64 bits.
qint64 cRecordBase::Posizione(qint32 nPosition) const {
    if (m_handle < 0) throw cErrore(cErrore::FileNonAperto());
    if (nPosition < 1) throw cErrore(QStringLiteral("Numero di record non valido"));
    return qint64(nPosition - 1) * cRecordSpec::Dimensione;
}

cRecordSpec cRecordBase::ReadRecord(qint32 nPosition) const {
    const qint64 pos = Posizione(nPosition);
    // Only a record lying wholly inside the block is served from memory.
    if (pos + cRecordSpec::Dimensione <= m_blocco.size())
        return cRecordSpec::DaByte(QByteArrayView(m_blocco).sliced(pos, cRecordSpec::Dimensione));
    char r[cRecordSpec::Dimensione];
    ssize_t letti;
    do
        letti = ::pread(m_handle, r, sizeof r, off_t(pos));
    while (letti < 0 && errno == EINTR);
    if (letti < 0)
        throw cErrore(QStringLiteral("Errore di lettura del file delle statistiche: %1")
                          .arg(TestoErroreSistema(errno)));
    // A short read at the end of the file gives a partly or wholly zero record through DaByte.
    return cRecordSpec::DaByte(QByteArrayView(r, letti));
}

void cRecordBase::WriteRecord(qint32 nPosition, const cRecordSpec& oRecord) {
    const qint64 pos = Posizione(nPosition);
    char r[cRecordSpec::Dimensione];
    oRecord.InByte(r);
    ssize_t scritti;
    do
        scritti = ::pwrite(m_handle, r, sizeof r, off_t(pos));
    while (scritti < 0 && errno == EINTR);
    // A short write with no errno is reported as ENOSPC.
    if (scritti != ssize_t(sizeof r))
        throw cErrore(QStringLiteral("Errore di scrittura del file delle statistiche: %1")
                          .arg(TestoErroreSistema(scritti < 0 ? errno : ENOSPC)));
    // The copy is updated too, so reads during a cLetturaBlocco still agree with the file.
    if (pos + cRecordSpec::Dimensione <= m_blocco.size()) std::memcpy(m_blocco.data() + pos, r, sizeof r);
}

void cRecordBase::ClearRecords(qint32 n) {
    if (n < 1) return;
    // Called only so that it throws when no file is open.
    Posizione(1);
    static const QByteArray zeri(1 << 16, '\0');
    const qint64 totale = qint64(n) * cRecordSpec::Dimensione;
    // Zeros the first n records in 64 KiB pieces; bytes beyond them are left as they are.
    for (qint64 pos = 0; pos < totale;) {
        const ssize_t scritti =
            ::pwrite(m_handle, zeri.constData(), size_t(qMin<qint64>(zeri.size(), totale - pos)), off_t(pos));
        if (scritti < 0 && errno == EINTR) continue;
        if (scritti <= 0)
            throw cErrore(QStringLiteral("Errore di scrittura del file delle statistiche: %1")
                              .arg(TestoErroreSistema(scritti < 0 ? errno : ENOSPC)));
        pos += scritti;
    }
}

// Takes at most quanti records and no more than the file holds. On any failure the block stays
// empty and reads go to the file.
cRecordBase::cLetturaBlocco::cLetturaBlocco(cRecordBase& rb, qint32 quanti) : m_rb(rb) {
    rb.m_blocco.clear();
    struct stat st;
    if (rb.m_handle < 0 || quanti < 1 || ::fstat(rb.m_handle, &st) != 0) return;
    // Whole records only, and no further than the bank needs.
    const qint64 byte =
        qMin<qint64>(qint64(quanti), st.st_size / cRecordSpec::Dimensione) * cRecordSpec::Dimensione;
    if (byte <= 0) return;
    QByteArray blocco(byte, Qt::Uninitialized);
    qint64 letti = 0;
    while (letti < byte) {
        const ssize_t n = ::pread(rb.m_handle, blocco.data() + letti, size_t(byte - letti), off_t(letti));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // shortened meanwhile: what is missing is read from the file as needed
        letti += n;
    }
    // If reading stopped early, the block is cut back to whole records.
    blocco.truncate(letti / cRecordSpec::Dimensione * cRecordSpec::Dimensione);
    rb.m_blocco = std::move(blocco);
}

// Clearing the copy sends later reads back to the file.
cRecordBase::cLetturaBlocco::~cLetturaBlocco() {
    m_rb.m_blocco.clear();
}
