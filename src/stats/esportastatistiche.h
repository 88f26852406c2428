#pragma once

#include <QByteArray>
#include <QString>

class cQuesiti;
class cRecordBase;

// The statistics of a bank as a spreadsheet table (common/csv.h): one row per question that is not
// annulled, as the statistics window lists them.
namespace ModEsportaStatistiche {

// Rows of `quesiti` in their order with their records; no file or a record that cannot be read
// counts as zeros.
QByteArray Csv(const cQuesiti& quesiti, cRecordBase* statistiche);
// The bank gNomeFile (all topics) with its statistics file, both in the program folder. False, and
// why, when the bank cannot be read.
bool CsvBanca(QByteArray& csv, QString& errore);

} // namespace ModEsportaStatistiche
