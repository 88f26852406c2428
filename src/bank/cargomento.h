#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

// One topic of a bank.
class cArgomento {
public:
    qint32 Codice = 0; // 1-based position in the bank's topic list; 0 is never a topic
    QString Descrizione;
};

// The topics of one bank: 1-based, in order of insertion, keyed by description without regard
// to letter case.
class cArgomenti {
public:
    using Ptr = std::shared_ptr<cArgomento>;

    Ptr Item(qint32 posizione) const; // throws cErrore when missing
    Ptr Item(const QString& descrizione) const;
    Ptr SafeItem(qint32 posizione) const; // null when missing
    Ptr SafeItem(const QString& descrizione) const;
    qint32 Count() const { return qint32(m_voci.size()); }
    std::vector<Ptr>::const_iterator begin() const { return m_voci.begin(); }
    std::vector<Ptr>::const_iterator end() const { return m_voci.end(); }

    // The topic with that description, created with the next number when it is new.
    Ptr Add(const QString& descrizione);
    void Clear();

private:
    std::vector<Ptr> m_voci;
    QHash<QString, qint32> m_indice; // case-folded description -> 0-based position
};
