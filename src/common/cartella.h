#pragma once

#include <QString>

// The program folder: banks, pictures, statistics files and logs live there.
// It is the folder given with --cartella, otherwise the folder of the running executable.
QString CartellaProgramma();
void ImpostaCartellaProgramma(const QString& cartella);

// A path inside the program folder; parts are joined with "/".
QString PercorsoProgramma(const QString& relativo);
