/*
 * Builds a line's plain text from its fragments and checks whether its visible text is all bold.
 */
#include "import/documento.h"

namespace Import {

QString Riga::Testo() const {
    QString t;
    for (const Frammento& f : frammenti)
        t += f.testo;
    return t;
}

bool Riga::TuttaGrassetto() const {
    bool qualcosa = false;
    for (const Frammento& f : frammenti) {
        if (f.testo.trimmed().isEmpty())
            continue;
        if (!f.grassetto)
            return false;
        qualcosa = true;
    }
    // False when nothing is visible.
    return qualcosa;
}

} // namespace Import
