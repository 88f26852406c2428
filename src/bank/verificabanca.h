#pragma once

#include <QList>
#include <QString>

// What a bank's reader relies on, line by line: the checks of `tqbanca verifica`, and what a bank must
// pass before it takes the place of the bank in use.
namespace ModVerificaBanca {

struct cProblema {
    qint64 riga = 0;
    QString testo;
};

struct cEsito {
    bool letta = false; // false: the file could not be opened (errore says why)
    QString errore;
    qint64 quesiti = 0;
    qint32 argomenti = 0;
    qint32 risposte = 4; // the last "NR:" read
    QList<cProblema> problemi;
};

cEsito Verifica(const QString& percorso);

// What a question line's numbers must respect, as verifica and compila both check it: the problem
// in words, or an empty text.
QString ProblemaDifficolta(qint32 difficolta);
QString ProblemaRispostaCorretta(qint32 corretta, qint32 risposte);
QString ProblemaNumeroRisposte(QStringView carico, qint32& risposte); // an "NR:" payload

// The tags whose payload the bank stores encoded.
bool TagCodificato(QByteArrayView tag);

} // namespace ModVerificaBanca
