/*
 * Opens an office document's zip with libzip, read-only and with consistency checks, and reads its
 * named parts into memory under a size cap. It also walks XML parts token by token, refusing
 * malformed XML and any DTD. Apri must succeed before Contiene, Leggi, Scorri or TipoOdf can find
 * anything: with m_zip still null they report every part as missing. ApriOdf adds a package check
 * on top of Apri. Scorri chains Leggi and Avanza, handing each token to the caller's callback.
 * Every message names the file through m_nome.
 */
#include "import/archivio.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace Import::Interni {

// zip_discard closes the handle without writing anything back, which fits an archive opened
// read-only.
Archivio::~Archivio() {
    if (m_zip) zip_discard(m_zip);
}

bool Archivio::Apri(const QString& percorso, QString& errore) {
    // m_nome is set before any check, so even the failure messages below can name the file.
    m_nome = QFileInfo(percorso).fileName();
    if (!QFileInfo(percorso).isFile()) {
        errore = QStringLiteral("Impossibile aprire il file %1: il file non esiste.").arg(m_nome);
        return false;
    }
    int codice = 0;
    // QFile::encodeName turns the path into the local 8-bit form that libzip's C API takes; the
    // returned code tells why opening failed.
    m_zip = zip_open(QFile::encodeName(percorso).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codice);
    if (!m_zip) {
        // Open and read failures are reported as an unreadable file. Every other libzip code (not
        // a zip, inconsistent, truncated) is reported as a damaged or foreign file.
        errore =
            codice == ZIP_ER_OPEN || codice == ZIP_ER_READ
                ? QStringLiteral("Impossibile leggere il file %1.").arg(m_nome)
                : QStringLiteral("Il file %1 non è un documento leggibile: non è un archivio zip integro "
                                 "(è danneggiato, incompleto o di un altro tipo).")
                      .arg(m_nome);
        return false;
    }
    return true;
}

bool Archivio::ApriOdf(const QString& percorso, QStringView tipo, const QString& cosa, QString& errore) {
    if (!Apri(percorso, errore)) return false;
    const QString dichiarato = TipoOdf();
    // A package with no mimetype part is let through as long as it holds content.xml. One that
    // declares a type must start with tipo, so a declared type that only extends tipo, as a
    // template type does, still passes.
    if (!Contiene(QStringLiteral("content.xml")) || (!dichiarato.isEmpty() && !dichiarato.startsWith(tipo))) {
        errore = QStringLiteral("Il file %1 non è %2.").arg(m_nome, cosa);
        return false;
    }
    return true;
}

bool Archivio::Contiene(const QString& parte) const {
    return m_zip && zip_name_locate(m_zip, parte.toUtf8().constData(), 0) >= 0;
}

bool Archivio::Leggi(const QString& parte, QByteArray& dati, QString& errore, qint64 massimo) const {
    dati.clear();
    // With no open archive the index is -1, so Leggi before a successful Apri reports the part as
    // missing.
    const zip_int64_t indice = m_zip ? zip_name_locate(m_zip, parte.toUtf8().constData(), 0) : -1;
    if (indice < 0) {
        errore =
            QStringLiteral("Il file %1 non è un documento completo: manca la parte %2.").arg(m_nome, parte);
        return false;
    }
    // The message is built once and serves both size checks. It shows the limit in whole MB,
    // rounded down and never below 1: kMassimoParte gives 128, and a 256-byte limit gives 1.
    const QString troppo =
        QStringLiteral("Il file %1 non può essere letto: la parte %2 supera %3 MB una volta "
                       "decompressa.")
            .arg(m_nome, parte)
            .arg(std::max<qint64>(massimo / (1024 * 1024), 1));
    zip_stat_t st;
    zip_stat_init(&st);
    // A declared size over the limit is refused before anything is decompressed. If stat fails or
    // gives no size, the reading loop below is the only guard.
    if (zip_stat_index(m_zip, zip_uint64_t(indice), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        st.size > zip_uint64_t(massimo)) {
        errore = troppo;
        return false;
    }
    zip_file_t* f = zip_fopen_index(m_zip, zip_uint64_t(indice), 0);
    if (!f) {
        errore =
            QStringLiteral("Il file %1 non può essere letto: la parte %2 è danneggiata.").arg(m_nome, parte);
        return false;
    }
    // The declared size may lie: the bound holds on what decompression actually gives.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > 0) dati.reserve(qsizetype(st.size));
    // The part is decompressed in 64 KiB chunks through a stack buffer.
    char blocco[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(f, blocco, sizeof blocco);
        if (n < 0) {
            errore = QStringLiteral("Il file %1 non può essere letto: la parte %2 è danneggiata.")
                         .arg(m_nome, parte);
            zip_fclose(f);
            dati.clear();
            return false;
        }
        if (n == 0) break;
        // The bound is checked before appending, so dati never goes past massimo. With massimo 256
        // and a first chunk of 300 bytes, the part is refused.
        if (dati.size() + n > massimo) {
            errore = troppo;
            zip_fclose(f);
            // dati is cleared on every failure so a caller never works on a partial part.
            dati.clear();
            return false;
        }
        dati.append(blocco, qsizetype(n));
    }
    zip_fclose(f);
    return true;
}

bool Archivio::Scorri(const QString& parte, bool facoltativa,
                      const std::function<void(QXmlStreamReader&)>& token, QString& errore) const {
    // A missing optional part returns true and leaves errore untouched.
    if (facoltativa && !Contiene(parte)) return true;
    QByteArray dati;
    if (!Leggi(parte, dati, errore)) return false;
    QXmlStreamReader x(dati);
    while (Avanza(x, m_nome, parte, errore))
        token(x);
    // Avanza returns false both at the end and on an error, so errore alone tells them apart. It
    // must therefore be empty on entry, or a clean read still returns false.
    return errore.isEmpty();
}

QString Archivio::TipoOdf() const {
    QByteArray m;
    QString e;
    // Read failures are swallowed and give an empty type. At most 256 bytes are read, and at most
    // 200 characters are kept after trimming.
    if (!Contiene(QStringLiteral("mimetype")) || !Leggi(QStringLiteral("mimetype"), m, e, 256))
        return QString();
    return QString::fromLatin1(m.trimmed().left(200));
}

bool Avanza(QXmlStreamReader& x, const QString& nomeFile, const QString& parte, QString& errore) {
    // atEnd is tested before reading, so the call after the last token returns false with no
    // message. A reader error met along the way is still reported below.
    const bool fine = x.atEnd();
    if (!fine) {
        x.readNext();
        // A DTD is refused as soon as it appears, before any entity it declares can be used.
        if (x.tokenType() == QXmlStreamReader::DTD) {
            errore =
                QStringLiteral("Il file %1 non può essere letto: la parte %2 contiene una dichiarazione DTD, "
                               "che i documenti d'ufficio non hanno.")
                    .arg(nomeFile, parte);
            return false;
        }
    }
    if (x.hasError()) {
        errore =
            QStringLiteral("Il file %1 non può essere letto: la parte %2 è danneggiata (XML non valido alla "
                           "riga %3).")
                .arg(nomeFile, parte)
                .arg(x.lineNumber());
        return false;
    }
    return !fine;
}

} // namespace Import::Interni
