#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <memory>

// The bytes of a loaded bank file, owned by the document from the moment it is loaded: its questions
// keep only where each text lies and read it from here. A bank rewritten on disk while the program
// runs (copied over, saved in place by an editor) cannot change a loaded question's texts, which must
// stay those of the correct answer being scored.
//
// Where the system grants a read lease on the file, the bytes are the system's cached pages mapped
// as they are (no private copy to clear and fill): a program opening the file to write it waits until
// the lease is given back, and before that the pages are copied into private memory at the same
// addresses. Elsewhere the file is read into private memory at once.
class cFonteTesti {
public:
    explicit cFonteTesti(const QString& percorso);
    ~cFonteTesti();
    cFonteTesti(const cFonteTesti&) = delete;
    cFonteTesti& operator=(const cFonteTesti&) = delete;

    bool Aperta() const { return m_aperta; }
    QByteArrayView Dati() const { return QByteArrayView(m_dati, m_dimensione); }
    // The bytes there; shorter (or empty) past the end.
    QByteArray Leggi(qint64 posizione, qint32 lunghezza) const;
    // Still the system's pages under a lease.
    bool Condivisa() const;
    // The same bytes through the file, for one pass in small reads that stay in the processor's cache
    // (a pass over the mapped pages costs a translation miss every 4 KB); none for a private copy.
    // Valid only while Condivisa() stays true: a writer may change the file as soon as it is not.
    std::unique_ptr<QIODevice> Lettura() const;

private:
    bool Mappa(int h);
    void Copia(int h);

    char* m_dati = nullptr;
    qint64 m_dimensione = 0;
    size_t m_riservati = 0; // bytes of m_dati's mapping or allocation
    int m_posto = -1;       // the lease's slot; -1: a private copy
    bool m_aperta = false;
};
