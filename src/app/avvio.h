#pragma once

namespace ModAvvio {
// The start-up routine: the shared objects, the themes, the competitions, then the window in
// which the user chooses one.
void Avvia();
} // namespace ModAvvio
