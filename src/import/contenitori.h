#pragma once

#include "import/documento.h"

#include <QString>
#include <QVector>

// The containers a commission publishes its bank in, read into lines or sheets. Each reader
// returns false with an Italian message for the user when the file cannot be read as that format.
namespace Import {

bool LeggiPdf(const QString& percorso, Testo& testo, QString& errore);
bool LeggiDocx(const QString& percorso, Testo& testo, QString& errore);
bool LeggiOdt(const QString& percorso, Testo& testo, QString& errore);
bool LeggiXlsx(const QString& percorso, QVector<Foglio>& fogli, QString& errore);
bool LeggiOds(const QString& percorso, QVector<Foglio>& fogli, QString& errore);

// "pdf", "docx", "odt", "xlsx" or "ods" from the file's first bytes (and, for zips, what they
// hold), whatever its name; empty for anything else.
QString ContenitoreDaContenuto(const QString& percorso);

} // namespace Import
