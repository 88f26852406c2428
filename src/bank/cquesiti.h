#pragma once

#include "bank/cquesito.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class cArgomento;
class IQuesitoSorter;

// An ordered list of questions, 1-based and keyed by "cod" + Codice. Lists share their
// question objects: a derived list holds the very questions of its source.
class cQuesiti {
public:
    using Ptr = std::shared_ptr<cQuesito>;
    using Lista = std::shared_ptr<cQuesiti>;

    Ptr Item(qint32 posizione) const;      // throws cErrore when missing
    Ptr Item(const QString& chiave) const; // "cod1234"; throws cErrore when missing
    Ptr ItemByCodice(qint32 Codice) const; // null when missing
    qint32 Count() const { return qint32(m_voci.size()); }
    std::vector<Ptr>::const_iterator begin() const { return m_voci.begin(); }
    std::vector<Ptr>::const_iterator end() const { return m_voci.end(); }

    // One character per question: the answer given ("0" none) and the correct answer.
    QString RisposteDate() const;
    QString RisposteCorrette() const;
    // Setting them throws cErrore when the text is too short or holds a non-digit; the
    // questions before that position are already set.
    void SetRisposteDate(const QString& testo);
    // For an answered question whose correct answer is not at the saved letter, the answer texts
    // of the two letters change places, so that it is right (or wrong) as when it was saved.
    void SetRisposteCorretteFix(const QString& testo);
    // A saved test's answers: question i takes the characters at indici[i] of the two packed texts,
    // its own place in the saved list, as SetRisposteDate then SetRisposteCorretteFix would.
    void RipristinaRisposte(const QString& date, const QString& corrette, const QList<qint32>& indici);
    qint32 NumRisposteEsatte() const;

    Lista GetFirstN(qint32 Quanti) const;
    Lista EliminaQuesitiAnnullati() const;
    Lista GetRangeGazzetta(qint32 PrimoID, qint32 UltimoID) const; // UltimoID <= 0: no upper bound
    Lista FilterByArgomento(const cArgomento* oArgomento) const;   // the very topic object, not its title
    Lista GetRandomized(IQuesitoSorter* Sorter) const;

    // Both throw cErrore on a duplicate code and then leave the list unchanged.
    Ptr Add(qint32 Codice);
    Ptr AddObject(Ptr quesito);
    // For questions known to be unique in this list (taken from one list): no look-up by code.
    void AccodaUnico(Ptr quesito);
    // Shuffles the answers of every question with this list's answer count (0 on derived lists).
    void ShuffleAnswers();
    void Clear(); // the answer count stays

private:
    static void correttaFix(cQuesito& q, qint32 corretta);
    friend class cDocumento;
    template <typename Filtro> Lista Filtra(Filtro tiene) const;
    QHash<qint32, qint32>& Indice() const;

    std::vector<Ptr> m_voci;
    // Built on first use: derived lists of a million questions never pay for it.
    mutable QHash<qint32, qint32> m_indice; // Codice -> 0-based position
    mutable bool m_indiceValido = true;
    qint32 nNumRisposte = 0;
};
