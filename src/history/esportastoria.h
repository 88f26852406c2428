#pragma once

#include "history/cstoria.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <memory>

// The history store as spreadsheet tables (common/csv.h): the tests, and the answers.
namespace ModEsportaStoria {

QByteArray CsvTest(const QList<cStoria::cTest>& test); // in the given order
QByteArray CsvRisposte(const QList<cStoria::cRisposta>& risposte);
// Every answer of the store as that table, handed to scrivi a piece at a time as it is read (memory
// stays flat whatever the history), until scrivi returns false. False, and why, when the store could not
// be read to its end.
bool CsvRisposte(const cStoria& storia, const std::function<bool(QByteArrayView)>& scrivi, QString& errore);

// The history of the bank in use (gNomeFile), open; null, and why, when there is none or it cannot be read.
std::unique_ptr<cStoria> Apri(QString& errore);

// The history of the bank in use: its tests oldest first, or all its answers. False, and
// why, when there is no history or it cannot be read.
bool Csv(bool risposte, QByteArray& csv, QString& errore);

} // namespace ModEsportaStoria
