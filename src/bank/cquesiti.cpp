#include "cquesiti.h"

#include "common/casuale.h"
#include "common/errore.h"

namespace {
qint32 cifra(const QString& testo, qint32 i) {
    if (i >= testo.size()) throw cErrore(cErrore::TipoNonCorrispondente());
    const char16_t c = testo[i].unicode();
    if (c < u'0' || c > u'9') throw cErrore(cErrore::TipoNonCorrispondente());
    return qint32(c - u'0');
}

QString impacchetta(const std::vector<cQuesiti::Ptr>& voci, qint32 cQuesito::*campo) {
    QString s;
    s.reserve(qsizetype(voci.size()));
    for (const auto& q : voci)
        s += QString::number((*q).*campo);
    return s;
}
} // namespace

QHash<qint32, qint32>& cQuesiti::Indice() const {
    if (!m_indiceValido) {
        m_indice.clear();
        m_indice.reserve(qsizetype(m_voci.size()));
        for (size_t i = 0; i < m_voci.size(); ++i)
            m_indice.insert(m_voci[i]->Codice, qint32(i));
        m_indiceValido = true;
    }
    return m_indice;
}

cQuesiti::Ptr cQuesiti::Item(qint32 posizione) const {
    if (posizione < 1 || posizione > Count()) throw cErrore(cErrore::IndiceFuoriIntervallo());
    return m_voci[size_t(posizione - 1)];
}

cQuesiti::Ptr cQuesiti::Item(const QString& chiave) const {
    // Only the canonical key names a question: "cod" and the code without leading zeros.
    if (chiave.startsWith(QLatin1String("cod"), Qt::CaseInsensitive)) {
        bool ok = false;
        const qint32 codice = chiave.mid(3).toInt(&ok);
        if (ok && QString::number(codice) == chiave.mid(3))
            if (auto q = ItemByCodice(codice)) return q;
    }
    throw cErrore(cErrore::ElementoMancante());
}

cQuesiti::Ptr cQuesiti::ItemByCodice(qint32 Codice) const {
    const auto& indice = Indice();
    const auto it = indice.constFind(Codice);
    return it == indice.cend() ? nullptr : m_voci[size_t(*it)];
}

QString cQuesiti::RisposteDate() const {
    return impacchetta(m_voci, &cQuesito::RispostaData);
}
QString cQuesiti::RisposteCorrette() const {
    return impacchetta(m_voci, &cQuesito::RispostaCorretta);
}

void cQuesiti::SetRisposteDate(const QString& testo) {
    for (qint32 i = 0; i < Count(); ++i)
        m_voci[size_t(i)]->RispostaData = cifra(testo, i);
}

void cQuesiti::SetRisposteCorretteFix(const QString& testo) {
    for (qint32 i = 0; i < Count(); ++i)
        correttaFix(*m_voci[size_t(i)], cifra(testo, i));
}

void cQuesiti::RipristinaRisposte(const QString& date, const QString& corrette, const QList<qint32>& indici) {
    if (indici.size() != Count()) throw cErrore(cErrore::IndiceFuoriIntervallo());
    for (qint32 i = 0; i < Count(); ++i)
        m_voci[size_t(i)]->RispostaData = cifra(date, indici[i]);
    for (qint32 i = 0; i < Count(); ++i)
        correttaFix(*m_voci[size_t(i)], cifra(corrette, indici[i]));
}

void cQuesiti::correttaFix(cQuesito& q, qint32 t) {
    if (q.RispostaCorretta == t || q.RispostaData == 0) return;
    q.ScambiaRisposte(q.RispostaCorretta, t); // a letter outside A-E throws
    q.RispostaCorretta = t;
}

qint32 cQuesiti::NumRisposteEsatte() const {
    qint32 n = 0;
    for (const auto& q : m_voci)
        if (q->RispostaData != 0 && q->RispostaData == q->RispostaCorretta) ++n; // unanswered never counts
    return n;
}

template <typename Filtro> cQuesiti::Lista cQuesiti::Filtra(Filtro tiene) const {
    auto risultato = std::make_shared<cQuesiti>();
    for (const auto& q : m_voci)
        if (tiene(*q)) risultato->AccodaUnico(q);
    return risultato;
}

cQuesiti::Lista cQuesiti::GetFirstN(qint32 Quanti) const {
    auto risultato = std::make_shared<cQuesiti>();
    const qint32 n = qBound(0, Quanti, Count());
    risultato->m_voci.assign(m_voci.begin(), m_voci.begin() + n);
    risultato->m_indiceValido = n == 0;
    return risultato;
}

cQuesiti::Lista cQuesiti::EliminaQuesitiAnnullati() const {
    return Filtra([](const cQuesito& q) { return q.Difficolta != 9; });
}

cQuesiti::Lista cQuesiti::GetRangeGazzetta(qint32 PrimoID, qint32 UltimoID) const {
    const qint32 ultimo = UltimoID > 0 ? UltimoID : 999999;
    return Filtra([=](const cQuesito& q) {
        return q.IDGazzetta >= PrimoID && q.IDGazzetta <= ultimo && q.Difficolta != 9;
    });
}

cQuesiti::Lista cQuesiti::FilterByArgomento(const cArgomento* oArgomento) const {
    return Filtra([=](const cQuesito& q) { return q.Argomento().get() == oArgomento; });
}

void cQuesiti::AccodaUnico(Ptr quesito) {
    m_voci.push_back(std::move(quesito));
    m_indiceValido = false;
}

cQuesiti::Ptr cQuesiti::AddObject(Ptr quesito) {
    if (!quesito) throw cErrore(cErrore::TipoNonCorrispondente());
    auto& indice = Indice();
    if (indice.contains(quesito->Codice)) throw cErrore(cErrore::ChiaveDuplicata());
    indice.insert(quesito->Codice, Count());
    m_voci.push_back(quesito);
    return quesito;
}

cQuesiti::Ptr cQuesiti::Add(qint32 Codice) {
    auto q = std::make_shared<cQuesito>();
    q->Codice = Codice;
    return AddObject(q);
}

void cQuesiti::ShuffleAnswers() {
    ModCasuale::Randomize();
    for (const auto& q : m_voci)
        q->ShuffleAnswers(nNumRisposte);
}

void cQuesiti::Clear() {
    m_voci = {};
    m_indice = {};
    m_indiceValido = true;
}
