#pragma once

#include <QByteArray>
#include <QString>

// The one place where the 8-bit Windows Western (1252) text of banks, logs and session files
// meets QString.
QString DaWindows1252(QByteArrayView byte);

// Characters that 1252 cannot write become "?"; `ok` tells whether that happened.
QByteArray AWindows1252(QStringView testo, bool* ok = nullptr);
