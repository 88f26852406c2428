#pragma once

#include "import/lettore.h"

// Spreadsheets, CSV and plain text files.
namespace Import {

// A text file's bytes: UTF-8 (with or without its byte order mark) when they are valid UTF-8,
// otherwise Windows-1252.
QString DecodificaTesto(const QByteArray& byte);

// Plain text as lines of a document, numbered from 1, no bold; pages numbered when form feeds part them.
Testo TestoDaRighe(const QString& testo);

// The field separator of a table (";", "," or TAB) that makes its first line a header with a question
// column; a null character when no separator does.
QChar SeparatoreTabella(const QString& testo);
// CSV with that separator: RFC 4180 quotes, line breaks inside quotes kept, any line end.
QVector<QStringList> LeggiCsv(const QString& testo, QChar separatore);

// Whether a row is a header: it names a question column ("Domanda", "Quesito", "Testo").
bool Intestazione(const QStringList& riga);

// The questions of the sheets: a header row (within the first ten), then one question a row. Each
// sheet is a topic under its own name when there are several (or every sheet when primoFoglio is
// off), unless a topic column says otherwise. False with a message when no sheet has a header.
bool LeggiFogli(const QVector<Foglio>& fogli, const Opzioni& opzioni, const QString& argomento,
                Lettura& lettura, QString& errore);

} // namespace Import
