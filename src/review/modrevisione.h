#pragma once

#include "review/revisione.h"

#include <QtGlobal>
#include <optional>

class QWidget;

// Looking back at finished tests and retrying their mistakes (PreparaRipetizione: review/revisione.h).
namespace ModRevisione {

// The tests of the history, newest first; the one chosen opens in the review window. Returns the
// test whose wrong and unanswered questions the user chose to retry.
std::optional<qint64> Storico(QWidget* genitore);
// The review window of one test ("Revisione del test"); the same return.
std::optional<qint64> Rivedi(QWidget* genitore, qint64 idTest);

} // namespace ModRevisione
