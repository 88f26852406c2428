#pragma once

#include "common/finestre.h"

// The file dialog of session files, as both the start screen and the test window set it up.
inline ModFinestre::cDialogoFile PreparaDialogoSessione() {
    ModFinestre::cDialogoFile d;
    d.filtro = QStringLiteral("Test in sospeso (*.test)|*.test|");
    d.nomeFile.clear();
    return d;
}
