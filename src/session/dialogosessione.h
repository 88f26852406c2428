#pragma once

#include "common/finestre.h"
#include "state/impostazioni.h"

#include <QFileInfo>

// The file dialog of session files, as both the start screen and the test window set it up. It
// opens in the folder of the last session saved.
inline ModFinestre::cDialogoFile PreparaDialogoSessione() {
    ModFinestre::cDialogoFile d;
    d.filtro = QStringLiteral("Test in sospeso (*.test)|*.test|");
    d.nomeFile.clear();
    d.cartella = ModImpostazioni::Leggi(QStringLiteral("CartellaSessioni"));
    return d;
}

// The name a session is saved under: ".test" added when the user typed no extension, so that the
// load dialog lists it; the folder remembered for the next dialog.
inline QString NomeSessione(const QString& scelto) {
    const QString nome = QFileInfo(scelto).suffix().isEmpty() ? scelto + QStringLiteral(".test") : scelto;
    ModImpostazioni::Scrivi(QStringLiteral("CartellaSessioni"), QFileInfo(nome).absolutePath());
    return nome;
}
