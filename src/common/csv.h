#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Tables for spreadsheets in Italian locales: UTF-8 with a byte order mark (without it they read the
// bytes as a local code page), fields separated by ";" (the comma is the decimal separator there),
// RFC 4180 quoting, records ended by CR LF.
namespace ModCsv {

// One field: quoted when it holds a ";", a quote or a line break, quotes doubled. A text a
// spreadsheet would run as a formula (leading "=", "+", "-", "@") is prefixed with an apostrophe,
// unless it is a plain number.
QString Campo(const QString& testo);
// One record, its line end included.
QByteArray Riga(const QStringList& campi);
// A field of bytes (UTF-8) added to a record being written: as Campo gives it, without a text
// conversion when it needs no change.
void AggiungiCampo(QByteArray& riga, QByteArrayView testo);
// The byte order mark that opens a table.
inline constexpr char Bom[] = "\xEF\xBB\xBF";
// A whole table: the byte order mark, then one record per row.
QByteArray Documento(const QList<QStringList>& righe);
// A number with a decimal comma and that many decimals.
QString Decimale(double valore, int decimali);

} // namespace ModCsv
