#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// What a published bank becomes once read, before any rule of quizzes applies. The readers of
// containers (PDF, DOCX, ODT, XLSX, ODS, CSV) produce these; the parsers of lists and tables
// turn them into questions. Nothing here knows the bank format.
namespace Import {

// A stretch of text in one face: published banks often mark the correct answer in bold.
struct Frammento {
    QString testo;
    bool grassetto = false;
};

// One line of a text document, with where it stands (1-based; 0 when unknown).
struct Riga {
    QVector<Frammento> frammenti;
    int pagina = 0;
    int numero = 0;

    QString Testo() const;
    bool TuttaGrassetto() const; // every non-blank character in bold
};

// A text document: lines in reading order.
struct Testo {
    QVector<Riga> righe;
};

// One sheet of a spreadsheet (or a CSV file): rows of cells, the first row as written.
struct Foglio {
    QString nome;
    QVector<QStringList> righe;
};

// One question as read, before it is written to a bank. Answers keep the document's order.
struct QuesitoLetto {
    QString numero;       // the official number as printed ("12", "N. 123"); may be empty
    int numeroUfficiale = 0; // its value, 0 when none
    QString argomento;    // empty: the document's default topic
    QString testo;        // the question, in the bank's markup
    QString brano;        // a passage, when the source has one
    QStringList risposte; // in the bank's markup
    int esatta = 0;       // 1-based; 0 = not known
    QString spiegazione;
    QByteArray immagine;  // picture bytes, when the source embeds one
    QString dove;         // "pagina 3", "riga 120": for messages
    QStringList problemi; // "nessuna risposta esatta", ...: why it cannot go in a bank as it is
};

} // namespace Import
