#pragma once

#include <QtGlobal>
#include <optional>

class QWidget;

// The progress window ("Progressi"): score over time, topics, time per question, reviews due.
namespace ModProgressi {

// Shows the window; returns the topic (1-based) the user clicked to practise in "Prima le risposte
// errate" order, if any.
std::optional<qint32> Apri(QWidget* genitore);

} // namespace ModProgressi
