#pragma once

#include <QString>
#include <optional>

class QWidget;

// The exam simulation: its profile, the exam under the real scoring, its result.
namespace ModEsame {

// The profile dialog of the chosen competition, then the exam and its result. Returns the test whose
// mistakes the user chose to retry from the result.
std::optional<qint64> Simulazione(QWidget* genitore);
// When the autosaved test at `percorso` is an exam, resumes it in the exam window and returns true
// (`ripeti` as above); false for a normal test, which the start screen resumes itself.
bool RiprendiSeEsame(QWidget* genitore, const QString& percorso, std::optional<qint64>& ripeti);

} // namespace ModEsame
