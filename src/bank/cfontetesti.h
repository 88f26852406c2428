#pragma once

#include <QByteArray>
#include <QString>

// The bank file that a loaded document's texts are read from when they are asked for. Texts stay
// in the file instead of memory: a bank of a million questions loads in one scan and takes a
// fraction of its size. The handle keeps the file loaded even if it is replaced on disk.
class cFonteTesti {
public:
    explicit cFonteTesti(const QString& percorso);
    ~cFonteTesti();
    cFonteTesti(const cFonteTesti&) = delete;
    cFonteTesti& operator=(const cFonteTesti&) = delete;

    bool Aperta() const { return m_handle >= 0; }
    // What the file holds there; shorter (or empty) if the file has shrunk since.
    QByteArray Leggi(qint64 posizione, qint32 lunghezza) const;

private:
    int m_handle = -1;
};
