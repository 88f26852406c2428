#pragma once

#include <QByteArray>
#include <QString>

// Texts between the outside world and the bank's markup: "<br>" for a line break, "<u>" for
// underline, the entities the display knows, Windows-1252 characters only.
namespace Import {

// Plain text (line breaks as "\n") in the bank's markup: "&", "<", ">" escaped, line breaks as
// "<br>", characters outside Windows-1252 as the entity the display knows ("≤" "&le;") or their
// compatibility form ("ﬁ" "fi"), else "?".
QString InMarcatura(QStringView testo);

// HTML (a learning platform's question text) reduced to the bank's markup: paragraphs and "<br>"
// become line breaks, "<u>" stays, every other tag goes, entities are read. The first picture's
// address ("@@PLUGINFILE@@/a.png", "data:...") goes to `immagine` when asked for.
QString RiduciHtml(QStringView html, QString* immagine = nullptr);

// The bank's markup as the plain text a user reads (the display conversion, line breaks as "\n").
QString DaMarcatura(const QString& marcatura);

// The bank's markup as HTML that shows the same: "<u>" and "<br>" stay, the entities the display
// knows stay, any other "<", ">" or "&" is escaped (the display shows it as it is).
QString InHtml(const QString& marcatura);

} // namespace Import
