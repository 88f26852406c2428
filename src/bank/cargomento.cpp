/*
 * Keeps a bank's topics twice: a vector in insertion order serves 1-based positions, and a hash
 * maps each case-folded description to its 0-based index. Add and Clear change both together.
 */
#include "cargomento.h"

#include "common/errore.h"

cArgomenti::Ptr cArgomenti::SafeItem(qint32 posizione) const {
    if (posizione < 1 || posizione > Count()) return nullptr;
    return m_voci[size_t(posizione - 1)];
}

cArgomenti::Ptr cArgomenti::SafeItem(const QString& descrizione) const {
    const auto it = m_indice.constFind(descrizione.toCaseFolded());
    return it == m_indice.cend() ? nullptr : m_voci[size_t(*it)];
}

cArgomenti::Ptr cArgomenti::Item(qint32 posizione) const {
    if (auto a = SafeItem(posizione)) return a;
    throw cErrore(cErrore::IndiceFuoriIntervallo());
}

cArgomenti::Ptr cArgomenti::Item(const QString& descrizione) const {
    if (auto a = SafeItem(descrizione)) return a;
    throw cErrore(cErrore::ElementoMancante());
}

cArgomenti::Ptr cArgomenti::Add(const QString& descrizione) {
    if (auto esistente = SafeItem(descrizione)) return esistente;
    auto a = std::make_shared<cArgomento>();
    a->Descrizione = descrizione;
    a->Codice = Count() + 1;
    // Count() does not yet include the new topic, so it is the 0-based index. For example, the
    // third topic gets Codice 3 and index 2.
    m_indice.insert(descrizione.toCaseFolded(), Count());
    m_voci.push_back(a);
    return a;
}

void cArgomenti::Clear() {
    m_voci.clear();
    m_indice.clear();
}
