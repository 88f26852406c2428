/*
 * Tells a file's container from its content, not its name. "%PDF-" anywhere in the first kilobyte
 * means pdf. Otherwise a zip is opened and its declared ODF type, or its main part, decides
 * between odt, ods, docx and xlsx. An unreadable file gives empty.
 */
#include "import/contenitori.h"
#include "import/archivio.h"

#include <QFile>

namespace Import {

QString ContenitoreDaContenuto(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    // A PDF's header may follow a little junk (readers accept it within the first kilobyte).
    const QByteArray inizio = f.read(1024);
    f.close();
    // The PDF test runs first, so a zip holding "%PDF-" near its start counts as a PDF.
    if (inizio.contains("%PDF-")) return QStringLiteral("pdf");
    if (!inizio.startsWith("PK\x03\x04")) return QString();
    Interni::Archivio a;
    QString errore;
    if (!a.Apri(percorso, errore)) return QString();
    const QString odf = a.TipoOdf();
    if (odf.startsWith(u"application/vnd.oasis.opendocument.text")) return QStringLiteral("odt");
    if (odf.startsWith(u"application/vnd.oasis.opendocument.spreadsheet")) return QStringLiteral("ods");
    // A zip with no matching ODF type is recognised by the path of its main part.
    if (a.Contiene(QStringLiteral("word/document.xml"))) return QStringLiteral("docx");
    if (a.Contiene(QStringLiteral("xl/workbook.xml"))) return QStringLiteral("xlsx");
    return QString();
}

} // namespace Import
