/*
 * Loads a bank file in one pass over its lines. "QI:" lines become questions, field lines become
 * offsets of the current question's texts, and "AM:" and "NR:" lines set the topics and the answer
 * count. Questions live in blocks of a cDepositoQuesiti that also owns the file source, and each
 * listed question shares ownership of that deposit.
 */
#include "cdocumento.h"

#include "bank/cfontetesti.h"
#include "bank/lettorerighe.h"
#include "common/cartella.h"
#include "common/testo.h"
#include "common/testo1252.h"
#include "state/crecordbase.h"

#include <QFile>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace {
// Only the first three bytes are compared, so the tag given must include its colon; shorter lines
// never match.
bool eTag(QByteArrayView riga, const char* tag) {
    return riga.size() >= 3 && riga[0] == tag[0] && riga[1] == tag[1] && riga[2] == tag[2];
}

// The questions of one loaded bank, allocated in blocks and owned together with the file their
// texts are read from: every question's pointer shares the ownership of the whole deposit.
// After a small first block, blocks are 2 MB and asked to be backed by huge pages, which saves a
// page fault every few dozen questions on large banks.
} // namespace

class cDepositoQuesiti {
public:
    explicit cDepositoQuesiti(const QString& percorso) : m_fonte(percorso) {}
    // Every block but the last is full, since Nuovo opens a block only then. The last block holds
    // m_usati questions, each built by placement new and so destroyed by hand.
    ~cDepositoQuesiti() {
        for (size_t b = 0; b < m_blocchi.size(); ++b) {
            const size_t usati = b + 1 == m_blocchi.size() ? m_usati : m_blocchi[b].capacita;
            for (size_t i = 0; i < usati; ++i)
                m_blocchi[b].quesiti[i].~cQuesito();
            std::free(m_blocchi[b].quesiti);
        }
    }
    cDepositoQuesiti(const cDepositoQuesiti&) = delete;
    cDepositoQuesiti& operator=(const cDepositoQuesiti&) = delete;

    const cFonteTesti* Fonte() const { return &m_fonte; }
    cQuesito* Nuovo() {
        if (m_blocchi.empty() || m_usati == m_blocchi.back().capacita) {
            const bool primo = m_blocchi.empty();
            const size_t byte = primo ? PrimoBlocco : BloccoGrande;
            // Large blocks are aligned to their own 2 MB size so that a huge page can back them.
            // Both sizes are whole multiples of their alignment.
            void* memoria = std::aligned_alloc(primo ? alignof(cQuesito) : BloccoGrande, byte);
            if (!memoria) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
            if (!primo) ::madvise(memoria, byte, MADV_HUGEPAGE);
#endif
            m_blocchi.push_back({static_cast<cQuesito*>(memoria), byte / sizeof(cQuesito)});
            m_usati = 0;
        }
        return new (m_blocchi.back().quesiti + m_usati++) cQuesito;
    }

private:
    static constexpr size_t PrimoBlocco = 512 * sizeof(cQuesito);
    static constexpr size_t BloccoGrande = size_t(2) << 20;
    struct cBlocco {
        cQuesito* quesiti;
        size_t capacita;
    };
    cFonteTesti m_fonte;
    std::vector<cBlocco> m_blocchi;
    size_t m_usati = 0;
};

namespace {
// "R1:" to "R5:" map to consecutive fields from CampoRisposta1; -1 means the line is not a
// question field.
int campoDelTag(QByteArrayView riga) {
    if (riga.size() < 3 || riga[2] != ':') return -1;
    const char a = riga[0], b = riga[1];
    if (a == 'Q' && b == 'D') return cQuesito::CampoDescrizione;
    if (a == 'N' && b == 'O') return cQuesito::CampoNote;
    if (a == 'L' && b == 'E') return cQuesito::CampoBrano;
    if (a == 'H' && b == 'I') return cQuesito::CampoHint;
    if (a == 'I' && b == 'M') return cQuesito::CampoImmagine;
    if (a == 'R' && b >= '1' && b <= '5') return cQuesito::CampoRisposta1 + (b - '1');
    return -1;
}
} // namespace

cDocumento::cDocumento() {
    Clear();
}

void cDocumento::SetNumRisposte(qint32 n) {
    m_numRisposte = n;
    m_quesiti->nNumRisposte = n;
}

void cDocumento::Clear() {
    m_argomenti = std::make_shared<cArgomenti>();
    m_quesiti = std::make_shared<cQuesiti>();
    SetNumRisposte(4);
}

// The scan stops at the first other question after a match, so a topic split into two runs reports
// only its first run. Topics are compared by pointer.
void cDocumento::GetRangePerArgomento(const cArgomento* Argomento, qint32& PrimoID, qint32& UltimoID) const {
    PrimoID = 0;
    UltimoID = 0;
    for (const auto& q : *m_quesiti) {
        if (q->Argomento().get() == Argomento) {
            if (PrimoID == 0) PrimoID = q->IDGazzetta;
            UltimoID = q->IDGazzetta;
        } else if (PrimoID > 0) {
            break;
        }
    }
}

void cDocumento::LoadArgomentiFromText(const QString& NomeFile) {
    m_argomenti->Clear();
    QFile file(PercorsoProgramma(NomeFile));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return;
    cLettoreRighe lettore(file, 1 << 16);
    QByteArrayView riga;
    // Lines before the first "AM:" are skipped, and the first other line after the block ends the
    // read.
    bool letti = false;
    while (lettore.Prossima(riga)) {
        if (eTag(riga, "AM:")) {
            m_argomenti->Add(DaWindows1252(riga.sliced(3)));
            letti = true;
        } else if (letti) {
            break;
        }
    }
}

void cDocumento::LoadFromText(const QString& NomeFile) {
    Clear();
    // One read of the file, one scan of its bytes: the questions keep where their texts lie.
    const auto deposito = std::make_shared<cDepositoQuesiti>(NomeFile);
    const cFonteTesti* fonte = deposito->Fonte();
    if (!fonte->Aperta()) return;
    // Without a reading device, Dati() is scanned directly. With one, its scan stands only when
    // Condivisa() holds afterwards.
    if (const std::unique_ptr<QIODevice> file = fonte->Lettura()) {
        cLettoreRighe lettore(*file);
        Scandisci(deposito, lettore);
        if (fonte->Condivisa()) return;
        Clear(); // written meanwhile: the bytes kept are those mapped before, scanned again
    }
    cLettoreRighe lettore(fonte->Dati());
    Scandisci(deposito, lettore);
}

void cDocumento::Scandisci(const std::shared_ptr<cDepositoQuesiti>& deposito, cLettoreRighe& lettore) {
    cQuesito* corrente = nullptr;
    qint32 contatore = 0;
    QByteArrayView riga;
    while (lettore.Prossima(riga)) {
        const QByteArrayView carico = riga.size() > 3 ? riga.sliced(3) : QByteArrayView();
        const int campo = campoDelTag(riga);
        if (campo >= 0) {
            // Field lines before the first "QI:" have no question and are dropped. The length is
            // capped at INT32_MAX.
            if (corrente)
                corrente->ImpostaDalFile(cQuesito::Campo(campo), lettore.InizioRiga() + 3,
                                         qint32(qMin<qsizetype>(carico.size(), INT32_MAX)));
        } else if (eTag(riga, "QI:")) {
            // Codes are the ordinals of the "QI:" lines, unique by construction.
            cQuesito* q = deposito->Nuovo();
            q->Codice = ++contatore;
            q->ImpostaFonte(deposito->Fonte(), lettore.InizioRiga());
            // This is an aliasing shared_ptr: it points to the question but owns the whole
            // deposit.
            m_quesiti->AccodaUnico(std::shared_ptr<cQuesito>(deposito, q));
            corrente = q;
            // Up to four comma-separated numbers are read. For example, "12,3,2,4" sets IDGazzetta
            // 12, topic 3 through SafeItem (null when there is no such topic), Difficolta 2 and
            // RispostaCorretta 4. A number that does not parse leaves its field unchanged.
            qint32* const campi[] = {&q->IDGazzetta, nullptr, &q->Difficolta, &q->RispostaCorretta};
            qsizetype inizio = 0;
            for (int i = 0; i < 4 && inizio <= carico.size(); ++i) {
                qsizetype fine = carico.indexOf(',', inizio);
                if (fine < 0) fine = carico.size();
                qint32 v;
                if (InteroDecimale(carico.sliced(inizio, fine - inizio), v)) {
                    if (campi[i])
                        *campi[i] = v;
                    else
                        q->SetArgomento(m_argomenti->SafeItem(v));
                }
                // Past the last comma, inizio becomes size + 1 and ends the loop, so "12,3" fills
                // only two fields.
                inizio = fine + 1;
            }
        } else if (eTag(riga, "AM:")) {
            m_argomenti->Add(DaWindows1252(carico));
        } else if (eTag(riga, "NR:")) {
            qint32 n;
            if (InteroDecimale(carico, n)) SetNumRisposte(n);
        }
    }
}

void cDocumento::InitializeRecordBase(const QString& NomeFile) const {
    // Every step ignores its own failure, as the file is only a cache of counters to start from.
    QFile vecchio(NomeFile);
    if (vecchio.exists()) {
        // The file is made writable by its owner first, so that a read-only statistics file can
        // still be replaced.
        vecchio.setPermissions(vecchio.permissions() | QFileDevice::WriteOwner);
        vecchio.remove();
    }
    cRecordBase rb;
    if (!rb.CreateNew(NomeFile)) return;
    try {
        rb.ClearRecords(m_quesiti->Count());
    } catch (...) {
    }
}
