#pragma once

#include <QString>

class cQuesito;
class QTextDocument;

// A question as the test window converts it, written as rich text for the review and exam windows: every
// text escaped, line breaks kept, a table passage drawn as a table, the picture beside the program.
namespace ModVistaQuesito {

// A display text (lines ending in CR LF) as rich text, underlines drawn.
QString Testo(const QString& testo);
// An answer text without the <pre> marks the test window also drops; `monospazio` when it had them.
QString TestoRisposta(const cQuesito& q, qint32 lettera, bool* monospazio = nullptr);
// The question: the text, a table passage as a table with its heading, and when `conBrano` any other
// passage; its picture, when it has one, added to `documento` and shown.
QString Domanda(const cQuesito& q, QTextDocument* documento, bool conBrano);
// The explanation and a passage that is not a table, each under its heading; empty when it has none.
QString Spiegazione(const cQuesito& q);

} // namespace ModVistaQuesito
