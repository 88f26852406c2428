#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

// The bytes of a loaded bank file, read once when it is loaded and owned by the document: its
// questions keep only where each text lies and read it from here. A bank rewritten on disk while the
// program runs (copied over, saved in place by an editor) cannot change a loaded question's texts,
// which must stay those of the correct answer being scored.
class cFonteTesti {
public:
    explicit cFonteTesti(const QString& percorso);
    cFonteTesti(const cFonteTesti&) = delete;
    cFonteTesti& operator=(const cFonteTesti&) = delete;

    bool Aperta() const { return m_aperta; }
    QByteArrayView Dati() const { return QByteArrayView(m_dati.get(), m_dimensione); }
    // The bytes there; shorter (or empty) past the end.
    QByteArray Leggi(qint64 posizione, qint32 lunghezza) const;

private:
    struct cLibera {
        void operator()(char* p) const;
    };
    std::unique_ptr<char[], cLibera> m_dati;
    qint64 m_dimensione = 0;
    bool m_aperta = false;
};
