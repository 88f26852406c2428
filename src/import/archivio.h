#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <functional>

typedef struct zip zip_t;

// The zip of an office document and the XML parts inside it, read with bounds so that a hostile file
// (a zip bomb, a part of a gigabyte) is refused with a message instead of filling memory.
namespace Import::Interni {

// The most one part of a document may hold once uncompressed.
constexpr qint64 kMassimoParte = 128LL * 1024 * 1024;

class Archivio {
public:
    Archivio() = default;
    Archivio(const Archivio&) = delete;
    Archivio& operator=(const Archivio&) = delete;
    ~Archivio();

    // False with a message naming the file when it is not a zip that can be read.
    bool Apri(const QString& percorso, QString& errore);
    // Apri, for an OpenDocument package of `tipo` ("application/vnd.oasis.opendocument.text"): anything
    // else is refused as "Il file X non è `cosa`."
    bool ApriOdf(const QString& percorso, QStringView tipo, const QString& cosa, QString& errore);
    bool Contiene(const QString& parte) const;
    // The whole part, at most `massimo` bytes; false with a message when it is missing, too big or damaged.
    bool Leggi(const QString& parte, QByteArray& dati, QString& errore, qint64 massimo = kMassimoParte) const;
    // Reads an XML part and hands each of its tokens to `token`; a missing part is no fault when
    // `facoltativa`.
    bool Scorri(const QString& parte, bool facoltativa, const std::function<void(QXmlStreamReader&)>& token,
                QString& errore) const;
    // What an OpenDocument package says it is ("application/vnd.oasis.opendocument.text"); empty if it does
    // not.
    QString TipoOdf() const;

private:
    zip_t* m_zip = nullptr;
    QString m_nome;
};

// Whether the reader stands on element `nome` of a namespace whose URI ends with `finale` (prefixes vary
// between producers; the URIs do not).
inline bool E(const QXmlStreamReader& x, QStringView finale, QStringView nome) {
    return x.name() == nome && x.namespaceUri().endsWith(finale);
}

// An attribute by its local name, whatever its prefix.
inline QString Attributo(const QXmlStreamReader& x, QStringView nome) {
    for (const QXmlStreamAttribute& a : x.attributes())
        if (a.name() == nome) return a.value().toString();
    return QString();
}

// Moves to the next token; false at the end, and with a message in `errore` when the XML is malformed or
// declares a DTD (office files never do, and entity tricks live there).
bool Avanza(QXmlStreamReader& x, const QString& nomeFile, const QString& parte, QString& errore);

} // namespace Import::Interni
