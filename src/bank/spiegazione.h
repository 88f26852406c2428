#pragma once

#include "bank/cquesito.h"

#include <QString>

// The explanation shown after the answer: the hint; for a picture question, whose F5 must open its
// picture during the test, the note.
inline QString VisualSpiegazione(const cQuesito& q) {
    if (!q.TestoVuoto(cQuesito::CampoHint) || q.TestoVuoto(cQuesito::CampoImmagine)) return q.VisualHint();
    return q.VisualNote();
}
