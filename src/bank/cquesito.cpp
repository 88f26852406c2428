#include "cquesito.h"

#include "bank/cfontetesti.h"
#include "bank/modencoding.h"
#include "bank/modvisualfix.h"
#include "common/casuale.h"
#include "common/errore.h"
#include "common/testo.h"
#include "common/testo1252.h"

#include <cstring>

namespace {
cQuesito::Campo campoRisposta(qint32 lettera) {
    if (lettera < 1 || lettera > 5) throw cErrore(cErrore::IndiceFuoriIntervallo());
    return cQuesito::Campo(cQuesito::CampoRisposta1 + lettera - 1);
}
} // namespace

QByteArray cQuesito::Testo(Campo c) const {
    if (m_nelFile & (1u << c))
        return m_fonte ? m_fonte->Leggi(m_inizio + m_posizione[c], m_lunghezza[c]) : QByteArray();
    return m_propri ? m_propri->mid(qsizetype(m_posizione[c]), m_lunghezza[c]) : QByteArray();
}

void cQuesito::ImpostaFonte(const cFonteTesti* fonte, qint64 inizio) {
    m_fonte = fonte;
    m_inizio = inizio;
}

void cQuesito::ImpostaDalFile(Campo c, qint64 posizione, qint32 lunghezza) {
    const qint64 relativa = posizione - m_inizio;
    if (relativa < 0 || relativa > qint64(UINT32_MAX)) { // 4 GB past its question: left empty
        ImpostaTesto(c, QByteArrayView());
        return;
    }
    m_posizione[c] = quint32(relativa);
    m_lunghezza[c] = lunghezza;
    m_nelFile |= quint16(1u << c);
}

void cQuesito::ImpostaTesto(Campo c, QByteArrayView testo) {
    // Rebuilt each time, so that setting a text again and again never grows the block.
    QByteArray propri;
    for (int i = 0; i < NumCampi; ++i) {
        if (m_nelFile & (1u << i) && i != c) continue;
        const QByteArrayView t = i == c     ? testo
                                 : m_propri ? QByteArrayView(*m_propri).sliced(m_posizione[i], m_lunghezza[i])
                                            : QByteArrayView();
        const qsizetype inizio = propri.size();
        propri.append(t);
        m_posizione[i] = quint32(inizio);
        m_lunghezza[i] = qint32(t.size());
    }
    m_nelFile &= quint16(~(1u << c));
    m_propri = propri.isEmpty() ? nullptr : std::make_unique<QByteArray>(std::move(propri));
}

void cQuesito::Scambia(int a, int b) {
    std::swap(m_posizione[a], m_posizione[b]);
    std::swap(m_lunghezza[a], m_lunghezza[b]);
    const bool fa = m_nelFile & (1u << a), fb = m_nelFile & (1u << b);
    m_nelFile &= quint16(~((1u << a) | (1u << b)));
    m_nelFile |= quint16((fb ? 1u << a : 0u) | (fa ? 1u << b : 0u));
}

void cQuesito::ScambiaRisposte(qint32 a, qint32 b) {
    Scambia(campoRisposta(a), campoRisposta(b));
}

QByteArray cQuesito::Risposta(qint32 Lettera) const {
    return Testo(campoRisposta(Lettera));
}

void cQuesito::SetRisposta(qint32 Lettera, QByteArrayView testo) {
    ImpostaTesto(campoRisposta(Lettera), testo);
}

QString cQuesito::Visuale(Campo c, bool conservaSpazi) const {
    return TrimBlanks(ModVisualFix::VisualFix(DaWindows1252(ModEncoding::Decode(Testo(c))), conservaSpazi));
}

QString cQuesito::VisualDescrizione() const {
    return Visuale(CampoDescrizione, false);
}
QString cQuesito::VisualDescrizioneSaveSpaces() const {
    return Visuale(CampoDescrizione, true);
}
QString cQuesito::VisualNote() const {
    return Visuale(CampoNote, false);
}
QString cQuesito::VisualHint() const {
    return Visuale(CampoHint, false);
}
QString cQuesito::VisualBrano() const {
    return Visuale(CampoBrano, false);
}
QString cQuesito::VisualRisposta(qint32 Lettera) const {
    return Visuale(campoRisposta(Lettera), false);
}

QByteArray cQuesito::Serial() const {
    const char nul = '\0';
    QByteArray s;
    s += QByteArray::number(Codice) + nul + Testo(CampoDescrizione) + nul;
    s += QByteArray::number(RispostaCorretta) + nul + QByteArray::number(RispostaData) + nul;
    s += QByteArray::number(Difficolta) + nul;
    for (int i = 0; i < 5; ++i)
        s += Testo(Campo(CampoRisposta1 + i)) + nul;
    s += QByteArray::number(IDGazzetta);
    return s;
}

void cQuesito::SetSerial(QByteArrayView serial) {
    qint32* const numeri[] = {&Codice, nullptr, &RispostaCorretta, &RispostaData, &Difficolta, nullptr,
                              nullptr, nullptr, nullptr,           nullptr,       &IDGazzetta};
    const Campo testi[] = {NumCampi,
                           CampoDescrizione,
                           NumCampi,
                           NumCampi,
                           NumCampi,
                           CampoRisposta1,
                           Campo(CampoRisposta1 + 1),
                           Campo(CampoRisposta1 + 2),
                           Campo(CampoRisposta1 + 3),
                           Campo(CampoRisposta1 + 4),
                           NumCampi};
    qsizetype inizio = 0;
    for (int i = 0; i < 11 && inizio <= serial.size(); ++i) {
        qsizetype fine = serial.indexOf('\0', inizio);
        if (fine < 0) fine = serial.size();
        const QByteArrayView pezzo = serial.sliced(inizio, fine - inizio);
        if (numeri[i]) {
            qint32 v;
            if (InteroDecimale(pezzo, v)) *numeri[i] = v;
        } else {
            ImpostaTesto(testi[i], pezzo);
        }
        inizio = fine + 1;
    }
}

std::shared_ptr<cQuesito> cQuesito::GetClone() const {
    auto clone = std::make_shared<cQuesito>();
    clone->SetSerial(Serial());
    return clone;
}

void cQuesito::ShuffleAnswers(qint32 nNumRisposte) {
    const int n = qMin(nNumRisposte, 5);
    if (n < 2) return;
    const auto posizione = m_posizione;
    const auto lunghezza = m_lunghezza;
    const quint16 nelFile = m_nelFile;
    const qint32 corretta = RispostaCorretta, data = RispostaData;
    // Position p takes an answer drawn uniformly among those not yet taken: the order that
    // redrawing until a free answer comes up would give, in one draw, so it always finishes.
    std::array<int, 5> liberi = {1, 2, 3, 4, 5};
    for (int p = 1; p <= n; ++p) {
        const int quanti = n - p + 1;
        const int k = qMin(int(ModCasuale::Rnd() * float(quanti)), quanti - 1);
        const int r = liberi[k];
        liberi[k] = liberi[quanti - 1];
        const int da = CampoRisposta1 + r - 1, a = CampoRisposta1 + p - 1;
        m_posizione[a] = posizione[da];
        m_lunghezza[a] = lunghezza[da];
        m_nelFile = quint16((m_nelFile & ~(1u << a)) | (nelFile & (1u << da) ? 1u << a : 0u));
        if (corretta == r) RispostaCorretta = p;
        if (data == r) RispostaData = p;
    }
}
