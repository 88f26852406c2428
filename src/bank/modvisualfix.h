#pragma once

#include <QString>

namespace ModVisualFix {

// Turns a decoded stored text into display text: underline tags become angle quotes, "<br>"
// a line break, entities characters or words; runs of spaces collapse unless ConservaSpazi.
// Each step replaces left to right in one pass, without rescanning what it inserted. No trim.
QString VisualFix(const QString& testo, bool ConservaSpazi);

// A display text as rich text for the windows and the printed sheets that can underline: characters
// escaped, line breaks kept, a "<<" ... ">>" pair on one line drawn underlined without its quotes.
QString ComeHtml(const QString& testo);

} // namespace ModVisualFix
