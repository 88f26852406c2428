#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The program folder: banks, pictures, statistics files and logs live there. It is the folder
// given with --cartella; otherwise the folder of the running executable when the banks are beside
// it and it can be written; otherwise (an installed copy) a folder of the user's own, filled from
// the installed banks and pictures.
QString CartellaProgramma();
void ImpostaCartellaProgramma(const QString& cartella);

// A path inside the program folder; parts are joined with "/".
QString PercorsoProgramma(const QString& relativo);

// What the user must know about where the program folder ended up (a temporary folder, or none
// that can be written), once; empty when all is well. Set when the folder is first worked out.
QString AvvisoCartella();

// How an installed bank that is newer takes the place of the user's copy: it must carry each
// question's statistics to the new bank (the bank layer's routine, set by both programs at start).
// Without one, the copy is left as it is.
using AggiornaBanca = std::function<bool(const QString& nuova, const QString& copia, QString& errore)>;
void ImpostaAggiornaBanca(AggiornaBanca aggiorna);

// The rule above for an executable in `eseguibile` and the user folders to try in turn: returns the
// program folder. Into the first user folder that can be made and written it copies the banks and
// pictures that are missing there, and refreshes a bank only when the installed one is newer than
// the one it copied last and the user's copy is unchanged since (a stamp file remembers both); a
// bank the user changed is never replaced. Statistics, logs and sessions are never touched.
QString CartellaPer(const QString& eseguibile, const QStringList& utenti);
