#pragma once

#include <QByteArray>
#include <QIODevice>

// Reads lines from a device in large blocks, without an allocation per line. A line ends at
// LF, CR LF or a lone CR; the end of the device ends the last line.
class cLettoreRighe {
public:
    explicit cLettoreRighe(QIODevice& dispositivo, qsizetype blocco = 1 << 20);
    // The lines of bytes already in memory, read in place; they must outlive the reader.
    explicit cLettoreRighe(QByteArrayView dati);

    // The next line without its end, valid until the next call; false at the end.
    bool Prossima(QByteArrayView& riga);
    qint64 NumeroRiga() const { return m_numero; }     // 1 for the first line
    qint64 InizioRiga() const { return m_inizioRiga; } // byte offset of the line in the device

private:
    bool Riempi();

    QIODevice* m_dispositivo = nullptr;
    QByteArray m_blocco;
    const char* m_dati = nullptr; // the block being read: m_blocco's, or the bytes given
    qsizetype m_pos = 0;
    qsizetype m_len = 0;
    QByteArray m_riporto; // a line that runs across blocks
    bool m_crInSospeso = false;
    bool m_finito = false;
    qint64 m_numero = 0;
    qint64 m_inizioBlocco = 0; // device offset of the block's first byte
    qint64 m_inizioRiga = 0;
};
