#include "testo1252.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString DaWindows1252(QByteArrayView byte) {
    // Plain ASCII is by far the common case and needs no converter.
    bool ascii = true;
    for (const char c : byte)
        if (uchar(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return QString::fromLatin1(byte);
    thread_local QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
    return decoder.decode(byte);
}

QByteArray AWindows1252(QStringView testo, bool* ok) {
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
    QByteArray risultato = encoder.encode(testo);
    if (ok) *ok = !encoder.hasError();
    // The converter writes 0x1A for what it cannot map; "?" is what a reader expects to see.
    if (encoder.hasError()) risultato.replace('\x1a', '?');
    return risultato;
}
