#pragma once

#include <QString>

// The program folder: banks, pictures, statistics files and logs live there. It is the folder
// given with --cartella; otherwise the folder of the running executable when the banks are beside
// it and it can be written; otherwise (an installed copy) a folder of the user's own, filled from
// the installed banks and pictures.
QString CartellaProgramma();
void ImpostaCartellaProgramma(const QString& cartella);

// A path inside the program folder; parts are joined with "/".
QString PercorsoProgramma(const QString& relativo);

// The rule above for an executable in `eseguibile` and a user folder `utente`: returns the program
// folder, having copied into the user folder the banks and pictures that are missing there or older
// than the installed ones. Statistics, logs and sessions there are never touched.
QString CartellaPer(const QString& eseguibile, const QString& utente);
