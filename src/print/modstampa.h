#pragma once

#include <QtGlobal>

class QWidget;
class cQuesiti;

// Printing on paper or to PDF.
namespace ModStampa {

// The drawn test gQuesiti as a printable sheet with its answer key: the system's print dialog where a
// printer exists, otherwise a PDF file the user names. False when cancelled or failed (told).
bool StampaTest(QWidget* genitore);
// The review of a test of the history (gNomeFile's), with the answers given, the correct ones and the
// explanations; the same way.
bool StampaRevisione(QWidget* genitore, qint64 idTest);

} // namespace ModStampa
