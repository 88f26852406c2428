#pragma once

#include "bank/cargomento.h"
#include "bank/cquesiti.h"

#include <QString>
#include <memory>

// One loaded bank: its topics and its questions in file order.
class cDocumento {
public:
    cDocumento();

    const std::shared_ptr<cArgomenti>& Argomenti() const { return m_argomenti; }
    const std::shared_ptr<cQuesiti>& Quesiti() const { return m_quesiti; }
    qint32 NumRisposte() const { return m_numRisposte; }
    void SetNumRisposte(qint32 n); // the question list shuffles with the same count

    void Clear(); // empty lists, four answers

    // The gazette numbers of the first unbroken run of the topic's questions; 0 and 0 when it has none.
    void GetRangePerArgomento(const cArgomento* Argomento, qint32& PrimoID, qint32& UltimoID) const;

    // Topics only, from the leading block of "AM:" lines of a bank in the program folder.
    void LoadArgomentiFromText(const QString& NomeFile);
    // The whole bank from a full path. Never fails: a missing file leaves the document empty, a
    // malformed line is skipped or leaves its field at 0.
    void LoadFromText(const QString& NomeFile);
    // Creates the bank's statistics file: one zero record per question.
    void InitializeRecordBase(const QString& NomeFile) const;

private:
    void Scandisci(const std::shared_ptr<class cDepositoQuesiti>& deposito, class cLettoreRighe& lettore);

    std::shared_ptr<cArgomenti> m_argomenti;
    std::shared_ptr<cQuesiti> m_quesiti;
    qint32 m_numRisposte = 4;
};
