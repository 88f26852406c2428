#pragma once

#include "import/lettore.h"

// The interchange formats of learning platforms: Aiken, GIFT, Moodle XML; and the CSV table the
// import reads. Readers take the file's bytes; writers take questions whose texts are in the bank's
// markup and give the file's bytes (UTF-8).
namespace Import {

bool SembraAiken(const QByteArray& inizio);
bool SembraGift(const QByteArray& inizio);
bool SembraMoodle(const QByteArray& inizio);

// Questions without a category take `argomento`. False with a message when the file is not of
// that format at all (no question found, malformed XML).
bool LeggiAiken(const QByteArray& byte, const QString& argomento, Lettura& lettura, QString& errore);
bool LeggiGift(const QByteArray& byte, const QString& argomento, Lettura& lettura, QString& errore);
bool LeggiMoodle(const QByteArray& byte, const QString& argomento, Lettura& lettura, QString& errore);

// Aiken has no topics: they are lost. Questions without a valid key are left out of Aiken and GIFT
// and written with no correct answer in Moodle XML and CSV.
QByteArray ScriviAiken(const QVector<QuesitoLetto>& quesiti);
QByteArray ScriviGift(const QVector<QuesitoLetto>& quesiti);
QByteArray ScriviMoodle(const QVector<QuesitoLetto>& quesiti);
QByteArray ScriviCsv(const QVector<QuesitoLetto>& quesiti); // the spreadsheet table of common/csv

} // namespace Import
