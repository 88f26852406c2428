#pragma once

#include <QtGlobal>
#include <optional>

class QWidget;

// Looking back at finished tests and retrying their mistakes.
namespace ModRevisione {

// The tests of the history, newest first; the one chosen opens in the review window. Returns the
// test whose wrong and unanswered questions the user chose to retry.
std::optional<qint64> Storico(QWidget* genitore);
// The review window of one test ("Revisione del test"); the same return.
std::optional<qint64> Rivedi(QWidget* genitore, qint64 idTest);
// gDocumento, gRecordBase and gQuesiti for a normal test on the wrong and unanswered questions of that
// test, as the extraction leaves them; false (and the user told why) when there is none to retry.
bool PreparaRipetizione(qint64 idTest);

} // namespace ModRevisione
