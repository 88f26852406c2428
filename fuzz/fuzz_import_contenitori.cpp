// The readers of office documents on arbitrary bytes: the raw file (zip parsing and detection), or the bytes
// as the main XML part of a DOCX, ODT, XLSX or ODS (the first byte picks which) zipped around them.
#include "import/contenitori.h"

#include <QDir>
#include <QFile>

#include <unistd.h>
#include <zip.h>

namespace {

bool Zip(const QString& percorso, const QVector<QPair<const char*, QByteArray>>& parti) {
    int codice = 0;
    zip_t* z = zip_open(QFile::encodeName(percorso).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codice);
    if (!z) return false;
    for (const auto& [nome, dati] : parti) {
        zip_source_t* s = zip_source_buffer(z, dati.constData(), zip_uint64_t(dati.size()), 0);
        if (!s || zip_file_add(z, nome, s, 0) < 0) {
            zip_source_free(s);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
    static const QString cartella = [] {
        const QString c = QDir::tempPath() + QStringLiteral("/tqfuzz-contenitori-%1").arg(getpid());
        QDir().mkpath(c);
        return c;
    }();
    if (n == 0) return 0;
    const QString percorso = cartella + QStringLiteral("/d");
    const QByteArray xml(reinterpret_cast<const char*>(dati) + 1, qsizetype(n - 1));
    // A second XML part where a format has one (styles, numbering, shared strings) after a NUL.
    const qsizetype nul = xml.indexOf('\0');
    const QByteArray primo = nul < 0 ? xml : xml.left(nul),
                     secondo = nul < 0 ? QByteArray() : xml.mid(nul + 1);
    const QByteArray odt = "application/vnd.oasis.opendocument.text";
    const QByteArray ods = "application/vnd.oasis.opendocument.spreadsheet";
    const QByteArray libro =
        R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets><sheet name="A"/>)"
        R"(<sheet name="B"/></sheets></workbook>)";
    bool scritto = false;
    switch (dati[0] % 6) {
    case 0: {
        QFile f(percorso);
        scritto = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(xml) == xml.size();
        break;
    }
    case 1:
        scritto = Zip(percorso, {{"word/document.xml", primo}, {"word/styles.xml", secondo}});
        break;
    case 2:
        scritto = Zip(percorso, {{"word/document.xml", primo}, {"word/numbering.xml", secondo}});
        break;
    case 3:
        scritto = Zip(percorso, {{"mimetype", odt}, {"content.xml", primo}, {"styles.xml", secondo}});
        break;
    case 4:
        scritto = Zip(percorso, {{"xl/workbook.xml", libro},
                                 {"xl/worksheets/sheet1.xml", primo},
                                 {"xl/sharedStrings.xml", secondo},
                                 {"xl/worksheets/sheet2.xml", secondo}});
        break;
    default:
        scritto = Zip(percorso, {{"mimetype", ods}, {"content.xml", primo}});
        break;
    }
    if (!scritto) return 0;
    Import::ContenitoreDaContenuto(percorso);
    Import::Testo testo;
    QVector<Import::Foglio> fogli;
    QString errore;
    Import::LeggiDocx(percorso, testo, errore);
    Import::LeggiOdt(percorso, testo, errore);
    Import::LeggiXlsx(percorso, fogli, errore);
    Import::LeggiOds(percorso, fogli, errore);
    for (const Import::Riga& r : testo.righe)
        r.TuttaGrassetto();
    return 0;
}
