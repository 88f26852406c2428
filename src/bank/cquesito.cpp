#include "cquesito.h"

#include "bank/modencoding.h"
#include "bank/testo1252.h"
#include "common/casuale.h"
#include "common/errore.h"
#include "common/testo.h"
#include "session/modvisualfix.h"

#include <cstring>

namespace {
cQuesito::Campo campoRisposta(qint32 lettera) {
    if (lettera < 1 || lettera > 5)
        throw cErrore(cErrore::IndiceFuoriIntervallo());
    return cQuesito::Campo(cQuesito::CampoRisposta1 + lettera - 1);
}
} // namespace

QByteArrayView cQuesito::Testo(Campo c) const {
    const quint32 inizio = c == 0 ? 0 : m_fine[c - 1];
    return QByteArrayView(m_testi).sliced(inizio, m_fine[c] - inizio);
}

std::array<QByteArrayView, cQuesito::NumCampi> cQuesito::Viste() const {
    std::array<QByteArrayView, NumCampi> viste;
    for (int i = 0; i < NumCampi; ++i)
        viste[i] = Testo(Campo(i));
    return viste;
}

void cQuesito::ImpostaTesto(Campo c, QByteArrayView testo) {
    const QByteArray vecchio = m_testi; // keeps the views (and a text taken from them) alive
    auto viste = Viste();
    viste[c] = testo;
    ImpostaTesti(viste);
}

void cQuesito::ImpostaTesti(const std::array<QByteArrayView, NumCampi>& testi) {
    qsizetype totale = 0;
    for (const auto& t : testi)
        totale += t.size();
    QByteArray blocco(totale, Qt::Uninitialized);
    quint32 pos = 0;
    for (int i = 0; i < NumCampi; ++i) {
        if (!testi[i].isEmpty())
            std::memcpy(blocco.data() + pos, testi[i].data(), size_t(testi[i].size()));
        pos += quint32(testi[i].size());
        m_fine[i] = pos;
    }
    m_testi = std::move(blocco);
}

QByteArray cQuesito::Risposta(qint32 Lettera) const { return Testo(campoRisposta(Lettera)).toByteArray(); }

void cQuesito::SetRisposta(qint32 Lettera, QByteArrayView testo) { ImpostaTesto(campoRisposta(Lettera), testo); }

QString cQuesito::Visuale(Campo c, bool conservaSpazi) const {
    return TrimBlanks(ModVisualFix::VisualFix(DaWindows1252(ModEncoding::Decode(Testo(c))), conservaSpazi));
}

QString cQuesito::VisualDescrizione() const { return Visuale(CampoDescrizione, false); }
QString cQuesito::VisualDescrizioneSaveSpaces() const { return Visuale(CampoDescrizione, true); }
QString cQuesito::VisualNote() const { return Visuale(CampoNote, false); }
QString cQuesito::VisualHint() const { return Visuale(CampoHint, false); }
QString cQuesito::VisualBrano() const { return Visuale(CampoBrano, false); }
QString cQuesito::VisualRisposta(qint32 Lettera) const { return Visuale(campoRisposta(Lettera), false); }

QByteArray cQuesito::Serial() const {
    const char nul = '\0';
    QByteArray s;
    s += QByteArray::number(Codice) + nul + Testo(CampoDescrizione).toByteArray() + nul;
    s += QByteArray::number(RispostaCorretta) + nul + QByteArray::number(RispostaData) + nul;
    s += QByteArray::number(Difficolta) + nul;
    for (int i = 0; i < 5; ++i)
        s += Testo(Campo(CampoRisposta1 + i)).toByteArray() + nul;
    s += QByteArray::number(IDGazzetta);
    return s;
}

void cQuesito::SetSerial(QByteArrayView serial) {
    qint32* const numeri[] = {&Codice, nullptr, &RispostaCorretta, &RispostaData, &Difficolta,
                              nullptr, nullptr, nullptr, nullptr, nullptr, &IDGazzetta};
    const Campo testi[] = {NumCampi, CampoDescrizione, NumCampi, NumCampi, NumCampi, CampoRisposta1,
                           Campo(CampoRisposta1 + 1), Campo(CampoRisposta1 + 2), Campo(CampoRisposta1 + 3),
                           Campo(CampoRisposta1 + 4), NumCampi};
    qsizetype inizio = 0;
    for (int i = 0; i < 11 && inizio <= serial.size(); ++i) {
        qsizetype fine = serial.indexOf('\0', inizio);
        if (fine < 0)
            fine = serial.size();
        const QByteArrayView pezzo = serial.sliced(inizio, fine - inizio);
        if (numeri[i]) {
            qint32 v;
            if (InteroDecimale(pezzo, v))
                *numeri[i] = v;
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
    if (n < 2)
        return;
    const QByteArray vecchio = m_testi; // keeps the views alive while the new block is built
    const auto testi = Viste();
    auto nuovi = testi;

    // Taken answers are tracked apart from their texts, so that no text, not even a marker-like
    // one, can keep the draw from finishing.
    std::array<bool, 5> preso{};
    const qint32 corretta = RispostaCorretta, data = RispostaData;
    for (int p = 1; p <= n; ++p) {
        int r = 0;
        for (int tentativo = 0; tentativo < 1000; ++tentativo) {
            r = (int(ModCasuale::Rnd() * 256) & 7) + 1;
            if (r <= n && !preso[r - 1])
                break;
        }
        if (r > n || preso[r - 1]) // a generator stuck on taken values: take the first free one
            for (r = 1; preso[r - 1]; ++r) {
            }
        preso[r - 1] = true;
        nuovi[CampoRisposta1 + p - 1] = testi[CampoRisposta1 + r - 1];
        if (corretta == r)
            RispostaCorretta = p;
        if (data == r)
            RispostaData = p;
    }
    ImpostaTesti(nuovi);
}
