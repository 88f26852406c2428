#pragma once

#include "import/lettore.h"

#include <QHash>

// Published banks as numbered lists of questions and lettered answers (from PDF, DOCX, ODT, TXT).
namespace Import {

// A separate key: question number -> answer (1-based), from lines such as "1 B", "1. B", "1-B",
// "1) B", several on a line or one each.
using ChiaveEsterna = QHash<qint32, qint32>;

// Reads the questions of a list. opzioni.chiave picks the key convention (Auto: the one the
// document shows most); `esterna`, when given, is a key from a second file. Questions without a
// topic heading take `argomento`. False only when cancelled through opzioni.avanzamento.
bool LeggiLista(const Testo& testo, const Opzioni& opzioni, const QString& argomento,
                const ChiaveEsterna* esterna, Lettura& lettura, QString& errore);

// The key entries of a text, wherever they stand (a second file holding only the key).
ChiaveEsterna LeggiChiave(const Testo& testo);

} // namespace Import
