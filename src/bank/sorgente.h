#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringList>

// The bank source (the bank's own lines, UTF-8, plain payloads) turned into the installed bank file:
// Windows-1252, CR LF, the payloads of the text tags encoded. `tqbanca compila` and the import of
// published banks both write banks through it.
class cCompilatore {
public:
    // Writes to a temporary file beside `banca`: the bank appears only when Chiudi succeeds.
    explicit cCompilatore(const QString& banca);
    ~cCompilatore(); // an unfinished bank is discarded

    // False, with the reason, when the bank cannot be written at all.
    bool Aperto(QString& errore) const;
    // One source line, without its line end. Blank lines and "#" comments are skipped. Returns the
    // problems in words (the line is then left out), or none.
    QStringList Riga(QStringView riga);
    // Puts the bank in place; false, with the reason, on a failed write. Never after a problem:
    // the caller decides, and calls Annulla.
    bool Chiudi(QString& errore);
    void Annulla();

private:
    bool Svuota();

    QSaveFile m_file;
    QByteArray m_uscita;
    QString m_motivo;      // why the file could not be written
    qint32 m_risposte = 4; // answers per question, until an "NR:" line says otherwise
    bool m_chiuso = false;
};

// What a question line's numbers must respect, as compila and verifica both check it: the problem
// in words, or an empty text.
QString ProblemaDifficolta(qint32 difficolta);
QString ProblemaRispostaCorretta(qint32 corretta, qint32 risposte);
QString ProblemaNumeroRisposte(QStringView carico, qint32& risposte); // an "NR:" payload

// The tags whose payload the bank stores encoded.
bool TagCodificato(QByteArrayView tag);
