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
// A whole table: the byte order mark, then one record per row.
QByteArray Documento(const QList<QStringList>& righe);
// A number with a decimal comma and that many decimals.
QString Decimale(double valore, int decimali);

} // namespace ModCsv
