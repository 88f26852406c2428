#pragma once

class QWidget;

// The memory tab of the progress window: which parameters the review uses for the bank in use, how
// the fit and the defaults predicted the answers held out, and a button that fits them again now.
namespace ModSchedaMemoria {
QWidget* Scheda();
} // namespace ModSchedaMemoria
