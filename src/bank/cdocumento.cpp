#include "cdocumento.h"

#include "bank/lettorerighe.h"
#include "bank/testo1252.h"
#include "common/cartella.h"
#include "common/testo.h"
#include "stats/crecordbase.h"

#include <QFile>
#include <string>

namespace {
bool eTag(QByteArrayView riga, const char* tag) {
    return riga.size() >= 3 && riga[0] == tag[0] && riga[1] == tag[1] && riga[2] == tag[2];
}

// The question being read: its texts gather here and reach it in one block when it is complete.
class QuesitoInCorso {
public:
    void Inizia(cQuesito* q) {
        Chiudi();
        m_quesito = q;
        for (auto& t : m_testi)
            t.clear();
    }
    void Imposta(cQuesito::Campo c, QByteArrayView testo) {
        if (m_quesito)
            m_testi[c].assign(testo.data(), size_t(testo.size()));
    }
    void Chiudi() {
        if (!m_quesito)
            return;
        std::array<QByteArrayView, cQuesito::NumCampi> viste;
        for (int i = 0; i < cQuesito::NumCampi; ++i)
            viste[i] = QByteArrayView(m_testi[i].data(), qsizetype(m_testi[i].size()));
        m_quesito->ImpostaTesti(viste);
        m_quesito = nullptr;
    }

private:
    cQuesito* m_quesito = nullptr;
    std::array<std::string, cQuesito::NumCampi> m_testi; // reused: no allocation per question
};

int campoDelTag(QByteArrayView riga) {
    if (riga.size() < 3 || riga[2] != ':')
        return -1;
    const char a = riga[0], b = riga[1];
    if (a == 'Q' && b == 'D')
        return cQuesito::CampoDescrizione;
    if (a == 'N' && b == 'O')
        return cQuesito::CampoNote;
    if (a == 'L' && b == 'E')
        return cQuesito::CampoBrano;
    if (a == 'H' && b == 'I')
        return cQuesito::CampoHint;
    if (a == 'I' && b == 'M')
        return cQuesito::CampoImmagine;
    if (a == 'R' && b >= '1' && b <= '5')
        return cQuesito::CampoRisposta1 + (b - '1');
    return -1;
}
} // namespace

cDocumento::cDocumento() { Clear(); }

void cDocumento::SetNumRisposte(qint32 n) {
    m_numRisposte = n;
    m_quesiti->nNumRisposte = n;
}

void cDocumento::Clear() {
    m_argomenti = std::make_shared<cArgomenti>();
    m_quesiti = std::make_shared<cQuesiti>();
    SetNumRisposte(4);
}

void cDocumento::GetRangePerArgomento(const cArgomento* Argomento, qint32& PrimoID, qint32& UltimoID) const {
    PrimoID = 0;
    UltimoID = 0;
    for (const auto& q : *m_quesiti) {
        if (q->Argomento().get() == Argomento) {
            if (PrimoID == 0)
                PrimoID = q->IDGazzetta;
            UltimoID = q->IDGazzetta;
        } else if (PrimoID > 0) {
            break;
        }
    }
}

void cDocumento::LoadArgomentiFromText(const QString& NomeFile) {
    m_argomenti->Clear();
    QFile file(PercorsoProgramma(NomeFile));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return;
    cLettoreRighe lettore(file, 1 << 16);
    QByteArrayView riga;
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
    QFile file(NomeFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return;
    cLettoreRighe lettore(file);
    QuesitoInCorso corrente;
    qint32 contatore = 0;
    QByteArrayView riga;
    while (lettore.Prossima(riga)) {
        const QByteArrayView carico = riga.size() > 3 ? riga.sliced(3) : QByteArrayView();
        const int campo = campoDelTag(riga);
        if (campo >= 0) {
            corrente.Imposta(cQuesito::Campo(campo), carico);
        } else if (eTag(riga, "QI:")) {
            ++contatore;
            cQuesito* q = nullptr;
            try {
                q = m_quesiti->Add(contatore).get();
            } catch (...) {
                // Codes are ordinals and cannot repeat; nothing else can fail here.
            }
            corrente.Inizia(q);
            if (!q)
                continue;
            qint32* const campi[] = {&q->IDGazzetta, nullptr, &q->Difficolta, &q->RispostaCorretta};
            qsizetype inizio = 0;
            for (int i = 0; i < 4 && inizio <= carico.size(); ++i) {
                qsizetype fine = carico.indexOf(',', inizio);
                if (fine < 0)
                    fine = carico.size();
                qint32 v;
                if (InteroDecimale(carico.sliced(inizio, fine - inizio), v)) {
                    if (campi[i])
                        *campi[i] = v;
                    else
                        q->SetArgomento(m_argomenti->SafeItem(v));
                }
                inizio = fine + 1;
            }
        } else if (eTag(riga, "AM:")) {
            m_argomenti->Add(DaWindows1252(carico));
        } else if (eTag(riga, "NR:")) {
            qint32 n;
            if (InteroDecimale(carico, n))
                SetNumRisposte(n);
        }
    }
    corrente.Chiudi();
}

void cDocumento::InitializeRecordBase(const QString& NomeFile) const {
    // Every step ignores its own failure, as the file is only a cache of counters to start from.
    QFile vecchio(NomeFile);
    if (vecchio.exists()) {
        vecchio.setPermissions(vecchio.permissions() | QFileDevice::WriteOwner);
        vecchio.remove();
    }
    cRecordBase rb;
    if (!rb.CreateNew(NomeFile))
        return;
    try {
        rb.ClearRecords(m_quesiti->Count());
    } catch (...) {
    }
}
