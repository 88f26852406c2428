#pragma once

#include <QString>

// Leading and trailing blanks removed; other white space (tabs, line breaks) stays.
QString TrimBlanks(const QString& s);
QStringView TrimBlanks(QStringView s);
QByteArrayView TrimBlanksDestra(QByteArrayView s); // trailing blanks only

// A whole number written in decimal: optional blanks around, optional sign, digits only,
// within 32 bits. Anything else does not convert.
bool InteroDecimale(QStringView testo, qint32& valore);
bool InteroDecimale(QByteArrayView testo, qint32& valore);

// A boolean as text: "True" or "False" in any letter case, or a whole number (0 is false).
bool Booleano(QStringView testo, bool& valore);

// Points as Italian writes them, without needless decimals: "23,5", "-0,25", "21".
QString TestoPunti(double punti);
