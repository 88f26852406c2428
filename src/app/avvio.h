#pragma once

namespace ModAvvio {
// The start-up routine: the shared objects, the themes, the competitions, then the window in
// which the user chooses one.
void Avvia();
// Qt's own texts (Yes/No, the file dialogs) in Italian, as the program's own are.
void CaricaTraduzioni();
} // namespace ModAvvio
