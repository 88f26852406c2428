#pragma once

#include "import/documento.h"

#include <QFileInfo>
#include <QString>

// Small pieces the container readers share; not part of the import's interface.
namespace Import::Interni {

// Appends text in one face, merged into the last fragment when the face is the same.
inline void Aggiungi(Riga& riga, const QString& testo, bool grassetto) {
    if (testo.isEmpty()) return;
    if (!riga.frammenti.isEmpty() && riga.frammenti.last().grassetto == grassetto)
        riga.frammenti.last().testo += testo;
    else
        riga.frammenti.append(Frammento{testo, grassetto});
}

// The file's name as the user knows it, for messages.
inline QString Nome(const QString& percorso) {
    return QFileInfo(percorso).fileName();
}

} // namespace Import::Interni
