// Spreadsheets (XLSX, ODS): every sheet as rows of cell texts, with the empty cells between kept in place
// so that a column means the same on every row.
#include "import/archivio.h"
#include "import/contenitori.h"
#include "import/interni.h"

#include <QHash>

#include <cmath>

namespace Import {
namespace {

using namespace Interni;

// A spreadsheet's own limits, and a bound on what a file can make us hold whatever it declares.
constexpr qint64 kMassimoRighe = 1048576;
constexpr qint64 kMassimoColonne = 16384;
// Bounds the cells held across a whole file, not per sheet, since the counter given to Griglia is
// shared.
constexpr qint64 kMassimoCelle = 2000000;

// Cells put in place one at a time: the rows and cells before a written one are filled with empties,
// so that only what holds text costs memory, and a file that would need too much is refused.
class Griglia {
public:
    // `celle` counts across the file's sheets, so that many sheets cannot add up past the bound either.
    Griglia(Foglio& f, const QString& nomeFile, qint64& celle)
        : m_foglio(f), m_nomeFile(nomeFile), m_celle(celle) {}
    // Puts text at a 0-based row and column, growing the sheet as needed. It returns false with
    // errore set when the place is out of bounds or the file would pass the cell bound; padding
    // already made stays.
    bool Cella(qint64 riga, qint64 colonna, const QString& testo, QString& errore) {
        // Empty text makes nothing, so blank cells never grow a row or the sheet.
        if (testo.isEmpty()) return true;
        if (riga < 0 || colonna < 0 || riga >= kMassimoRighe || colonna >= kMassimoColonne) {
            errore = QStringLiteral("Il foglio \"%1\" del file %2 ha celle oltre la riga %3 o la colonna %4: "
                                    "non è un foglio che si possa leggere.")
                         .arg(m_foglio.nome, m_nomeFile)
                         .arg(kMassimoRighe)
                         .arg(kMassimoColonne);
            return false;
        }
        if (m_foglio.righe.size() <= riga) {
            // Each new row counts as one cell. Example: on an empty sheet, a cell at row 2, column
            // 3 adds 3 for the rows, then 4 for row 2's cells, 7 in all.
            m_celle += riga + 1 - m_foglio.righe.size();
            // The count is checked before resizing, so a refused cell allocates nothing; the
            // counter keeps the added amount even then.
            if (!Entro(errore)) return false;
            m_foglio.righe.resize(qsizetype(riga + 1));
        }
        QStringList& r = m_foglio.righe[qsizetype(riga)];
        if (r.size() <= colonna) {
            m_celle += colonna + 1 - r.size();
            if (!Entro(errore)) return false;
            // Earlier columns get empty strings so that a column index means the same on every
            // row.
            while (r.size() <= colonna)
                r.append(QString());
        }
        r[qsizetype(colonna)] = testo;
        return true;
    }

private:
    bool Entro(QString& errore) {
        // Reaching the bound exactly is still allowed.
        if (m_celle <= kMassimoCelle) return true;
        errore = QStringLiteral("Il foglio \"%1\" del file %2 è troppo grande: più di %3 celle.")
                     .arg(m_foglio.nome, m_nomeFile)
                     .arg(kMassimoCelle);
        return false;
    }
    // The caller's sheet; it must outlive the Griglia.
    Foglio& m_foglio;
    QString m_nomeFile;
    // Shared with the caller and with other Griglias on the same file, so counts add up over its
    // sheets.
    qint64& m_celle;
};

// ----------------------------------------------------------------------------------------------- XLSX

const QString kMain = QStringLiteral("spreadsheetml/2006/main");
// Transitional and strict spreadsheet namespaces, matched as URI endings.
const QString kMainStrict = QStringLiteral("/spreadsheetml/main");
const QString kRels = QStringLiteral("package/2006/relationships");

// An element with this local name in another namespace does not match.
bool Principale(const QXmlStreamReader& x, QStringView nome) {
    return x.name() == nome && (x.namespaceUri().endsWith(kMain) || x.namespaceUri().endsWith(kMainStrict));
}

// "BC12" -> column 54 (0-based: 54), row 11; -1 where the reference does not say.
void Riferimento(QStringView r, qint64& riga, qint64& colonna) {
    qint64 c = 0;
    int i = 0;
    // At most four letters are read as the column; the rest is parsed as the row number.
    for (; i < r.size() && r[i].isLetter() && i < 4; ++i)
        c = c * 26 + (r[i].toUpper().unicode() - u'A' + 1);
    colonna = i > 0 ? c - 1 : -1;
    bool ok = false;
    const qint64 n = r.mid(i).toLongLong(&ok);
    // A row part that is missing or not a number, as in a bare "BC", gives -1, and the caller
    // keeps its own row.
    riga = ok ? n - 1 : -1;
}

// A number as the sheet holds it ("0.30000000000000004") as a person reads it ("0.3").
QString Numero(const QString& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Text that isn't a finite number is returned unchanged.
    if (!ok || !std::isfinite(d)) return v;
    // Fifteen significant digits drop the binary noise: 0.30000000000000004 becomes 0.3.
    return QString::number(d, 'g', 15);
}

// Strings are appended in document order, so a cell of type s with value i gets condivise[i].
bool LeggiCondivise(const Archivio& a, QStringList& condivise, QString& errore) {
    QString corrente;
    bool inSi = false;
    return a.Scorri(
        QStringLiteral("xl/sharedStrings.xml"), true,
        [&](QXmlStreamReader& x) {
            if (x.isStartElement()) {
                // An si without any t still appends an empty entry at its end, keeping the indexes
                // aligned.
                if (Principale(x, u"si")) {
                    inSi = true;
                    corrente.clear();
                } else if (Principale(x, u"rPh")) { // the phonetic reading of East Asian text, not shown
                    x.skipCurrentElement();
                } else if (inSi && Principale(x, u"t")) {
                    // Rich text splits an si into runs, each with its own t, so their texts are
                    // joined.
                    corrente += x.readElementText(QXmlStreamReader::IncludeChildElements);
                }
            } else if (x.isEndElement() && Principale(x, u"si")) {
                condivise.append(corrente);
                inSi = false;
            }
        },
        errore);
}

// The sheets in the workbook's order: name and the part that holds each.
bool LeggiCartella(const Archivio& a, QVector<QPair<QString, QString>>& fogli, QString& errore) {
    // Relationship Id to part path, filled first so that the workbook's sheet entries can be
    // resolved.
    QHash<QString, QString> destinazioni;
    const bool relazioni = a.Scorri(
        QStringLiteral("xl/_rels/workbook.xml.rels"), true,
        [&](QXmlStreamReader& x) {
            if (x.isStartElement() && x.name() == u"Relationship") {
                QString t = Attributo(x, u"Target");
                // A leading '/' marks a path from the package root; otherwise the target is
                // relative to xl/: "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
                t = t.startsWith(QLatin1Char('/')) ? t.mid(1) : QStringLiteral("xl/") + t;
                destinazioni.insert(Attributo(x, u"Id"), t);
            }
        },
        errore);
    if (!relazioni) return false;
    return a.Scorri(
        QStringLiteral("xl/workbook.xml"), false,
        [&](QXmlStreamReader& x) {
            if (x.isStartElement() && Principale(x, u"sheet")) {
                QString id;
                // The relationship id is found by local name id and a namespace ending in
                // relationships.
                for (const QXmlStreamAttribute& at : x.attributes())
                    if (at.name() == u"id" && at.namespaceUri().endsWith(u"relationships"))
                        id = at.value().toString();
                // Without relationships the parts follow the usual names.
                const QString destinazione =
                    destinazioni.value(id, QStringLiteral("xl/worksheets/sheet%1.xml").arg(fogli.size() + 1));
                // A third sheet whose id is unknown falls back to xl/worksheets/sheet3.xml.
                fogli.append({Attributo(x, u"name"), destinazione});
            }
        },
        errore);
}

// Reads one worksheet part into foglio through a Griglia, turning each cell's type and value into
// the text it shows; celle carries the count across sheets.
bool LeggiFoglioX(const Archivio& a, const QString& nome, const QString& parte, const QStringList& condivise,
                  Foglio& foglio, qint64& celle, QString& errore) {
    QByteArray dati;
    if (!a.Leggi(parte, dati, errore)) return false;
    QXmlStreamReader x(dati);
    Griglia g(foglio, nome, celle);
    qint64 riga = -1, colonna = -1;
    QString tipo, valore;
    bool inCella = false;
    while (Avanza(x, nome, parte, errore)) {
        if (x.isStartElement()) {
            if (Principale(x, u"row")) {
                const QString r = Attributo(x, u"r");
                bool ok = false;
                const qint64 n = r.toLongLong(&ok);
                // Row r is 1-based; when it is missing, not a number or not positive, the row
                // after the previous one is used, starting from 0.
                riga = ok && n > 0 ? n - 1 : riga + 1;
                // Reset to -1 so that a first cell without a reference lands in column 0.
                colonna = -1;
            } else if (Principale(x, u"c")) {
                qint64 rr = -1, cc = -1;
                Riferimento(Attributo(x, u"r"), rr, cc);
                // A cell without a usable reference takes the column after the previous cell's; a
                // reference's row overrides the row element's.
                colonna = cc >= 0 ? cc : colonna + 1;
                if (rr >= 0) riga = rr;
                tipo = Attributo(x, u"t");
                // Type and value are reset for every cell, so nothing carries over from the
                // previous one.
                valore.clear();
                inCella = true;
            } else if (inCella && Principale(x, u"v")) {
                valore = x.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (inCella && Principale(x, u"is")) {
                // An inline string: its runs' texts, without a phonetic reading.
                int profondita = 1;
                // Depth starts at 1 for is itself and reaches 0 at its end tag; other elements,
                // such as runs, are counted so their end tags match.
                while (profondita > 0 && Avanza(x, nome, parte, errore)) {
                    if (x.isStartElement()) {
                        if (Principale(x, u"rPh"))
                            x.skipCurrentElement();
                        else if (Principale(x, u"t"))
                            valore += x.readElementText(QXmlStreamReader::IncludeChildElements);
                        else
                            ++profondita;
                    } else if (x.isEndElement()) {
                        --profondita;
                    }
                }
            }
        } else if (x.isEndElement() && Principale(x, u"c")) {
            inCella = false;
            QString testo;
            if (tipo == u"s") {
                bool ok = false;
                const int i = valore.trimmed().toInt(&ok);
                // An index that is not a number or lies outside the table gives empty text, which
                // Griglia skips.
                testo = ok && i >= 0 && i < condivise.size() ? condivise[i] : QString();
            } else if (tipo == u"b") {
                // Any value but 1 reads as false.
                testo = valore.trimmed() == u"1" ? QStringLiteral("VERO") : QStringLiteral("FALSO");
            } else if (tipo.isEmpty() || tipo == u"n") {
                testo = Numero(valore.trimmed());
            } else { // "inlineStr", "str" (a formula's text), "e" (an error), "d" (a date as text)
                testo = valore;
            }
            // Cells are written at their end tag, once their value has been read.
            if (!g.Cella(riga, colonna, testo, errore)) return false;
        }
    }
    // The loop also ends at the end of the document; only a message in errore makes that a
    // failure.
    return errore.isEmpty();
}

// ------------------------------------------------------------------------------------------------ ODS

const QString kTable = QStringLiteral(":table:1.0");
const QString kText = QStringLiteral(":text:1.0");
const QString kOffice = QStringLiteral(":office:1.0");

qint64 Ripetizioni(const QXmlStreamReader& x, QStringView attributo) {
    bool ok = false;
    const qint64 n = Attributo(x, attributo).toLongLong(&ok);
    // Absent, invalid or non-positive counts give 1; huge ones are capped at the sheet's whole
    // size, keeping later sums within qint64.
    return ok && n > 0 ? std::min(n, kMassimoRighe * kMassimoColonne) : 1;
}

// The text a cell shows: its paragraphs, one per line.
QString TestoCella(QXmlStreamReader& x, const QString& nome, const QString& parte, QString& errore) {
    // Called just after a cell's start tag: depth 1 stands for that cell, so reading stops at its
    // end tag.
    QString testo;
    int paragrafi = 0, profondita = 1;
    while (profondita > 0 && Avanza(x, nome, parte, errore)) {
        if (x.isStartElement()) {
            // Annotations are skipped whole, so their text is not taken as the cell's.
            if (E(x, kOffice, u"annotation")) {
                x.skipCurrentElement();
                continue;
            }
            ++profondita;
            if (E(x, kText, u"p") || E(x, kText, u"h")) {
                // Paragraphs after the first start a new line: two paragraphs "a" and "b" give
                // "a\nb".
                if (paragrafi++ > 0) testo += QLatin1Char('\n');
            } else if (E(x, kText, u"s")) {
                const QString c = Attributo(x, u"c");
                // One space when c is absent; c is clamped to 1..1000, so "0" or a non-number also
                // gives one.
                testo += QString(c.isEmpty() ? 1 : std::clamp(c.toInt(), 1, 1000), QLatin1Char(' '));
            } else if (E(x, kText, u"tab")) {
                testo += QLatin1Char('\t');
            } else if (E(x, kText, u"line-break")) {
                testo += QLatin1Char('\n');
            }
        } else if (x.isEndElement()) {
            --profondita;
        } else if (x.isCharacters() && paragrafi > 0) {
            testo += x.text();
        }
    }
    return testo;
}

// Walks content.xml once, making a Foglio for each outermost table. Each row's text cells are
// collected while reading it, then written on the row's end tag once per repetition.
bool LeggiFogliO(const QByteArray& dati, const QString& nome, QVector<Foglio>& fogli, QString& errore) {
    const QString parte = QStringLiteral("content.xml");
    QXmlStreamReader x(dati);
    qint64 riga = 0, colonna = 0, ripetiRiga = 1, contate = 0;
    int tabelle = 0;
    QVector<QPair<qint64, QString>> celle; // the row being read: column and text of each cell with text
    while (Avanza(x, nome, parte, errore)) {
        if (x.isStartElement()) {
            if (E(x, kTable, u"table")) {
                // tabelle counts the tables open; only the outermost starts a sheet and its rows
                // are read.
                if (tabelle++ == 0) {
                    fogli.append(Foglio());
                    fogli.last().nome = Attributo(x, u"name");
                    riga = 0;
                }
            } else if (tabelle != 1) {
                continue; // a table inside a cell's drawing
            } else if (E(x, kTable, u"table-row")) {
                ripetiRiga = Ripetizioni(x, u"number-rows-repeated");
                colonna = 0;
                celle.clear();
            } else if (E(x, kTable, u"table-cell") || E(x, kTable, u"covered-table-cell")) {
                const qint64 ripeti = Ripetizioni(x, u"number-columns-repeated");
                QString valore = Attributo(x, u"string-value");
                if (valore.isEmpty()) valore = Attributo(x, u"value");
                QString testo = TestoCella(x, nome, parte, errore);
                if (!errore.isEmpty()) return false;
                // The string-value, else value, attribute is used only when the cell has no
                // paragraph text.
                if (testo.isEmpty()) testo = valore;
                if (!testo.isEmpty()) {
                    // Text reaching past the last column is handed to Griglia at that column only
                    // to fail with its out-of-bounds message.
                    if (colonna + ripeti > kMassimoColonne)
                        return Griglia(fogli.last(), nome, contate).Cella(0, kMassimoColonne, testo, errore);
                    // A repeated cell is copied into every column it covers: repeated 3 times at
                    // column 2, it fills columns 2, 3 and 4.
                    for (qint64 i = 0; i < ripeti; ++i)
                        celle.append({colonna + i, testo});
                }
                // Empty cells only move the column on.
                colonna += ripeti;
                if (colonna > kMassimoColonne)
                    colonna = kMassimoColonne; // only empty cells lie past the last column
            }
        } else if (x.isEndElement()) {
            if (E(x, kTable, u"table")) {
                --tabelle;
            } else if (tabelle == 1 && E(x, kTable, u"table-row")) {
                // A repeated row that holds text is written out; blank ones only move the row on.
                if (!celle.isEmpty()) {
                    // Every Griglia shares contate, so a text row repeated many times is stopped
                    // by the file's cell bound.
                    Griglia g(fogli.last(), nome, contate);
                    for (qint64 r = 0; r < ripetiRiga; ++r)
                        for (const auto& [c, t] : celle)
                            if (!g.Cella(riga + r, c, t, errore)) return false;
                }
                // Capped one past the last row, so long blank repeats cannot overflow and any
                // later text fails the row bound in Griglia.
                riga = std::min(riga + ripetiRiga, kMassimoRighe + 1);
            }
        }
    }
    return errore.isEmpty();
}

bool AlmenoUnFoglio(const QVector<Foglio>& fogli, const QString& nome, QString& errore) {
    // A file read without error but with no sheet is still refused.
    if (!fogli.isEmpty()) return true;
    errore = QStringLiteral("Il file %1 non contiene fogli.").arg(nome);
    return false;
}

} // namespace

// Checks the workbook part, reads shared strings and the sheet list, then each sheet in workbook
// order; outputs are cleared first.
bool LeggiXlsx(const QString& percorso, QVector<Foglio>& fogli, QString& errore) {
    fogli.clear();
    errore.clear();
    const QString nome = Nome(percorso);
    Archivio a;
    if (!a.Apri(percorso, errore)) return false;
    if (!a.Contiene(QStringLiteral("xl/workbook.xml"))) {
        errore = QStringLiteral("Il file %1 non è una cartella di lavoro Excel (XLSX): manca la parte "
                                "xl/workbook.xml.")
                     .arg(nome);
        return false;
    }
    QStringList condivise;
    QVector<QPair<QString, QString>> elenco;
    if (!LeggiCondivise(a, condivise, errore) || !LeggiCartella(a, elenco, errore)) return false;
    // One cell counter for every sheet, so the bound covers the whole file.
    qint64 celle = 0;
    for (const auto& [nomeFoglio, parte] : elenco) {
        Foglio f;
        f.nome = nomeFoglio;
        if (!LeggiFoglioX(a, nome, parte, condivise, f, celle, errore)) {
            // Sheets already read are dropped, so a failure never leaves a partial workbook.
            fogli.clear();
            return false;
        }
        fogli.append(std::move(f));
    }
    return AlmenoUnFoglio(fogli, nome, errore);
}

bool LeggiOds(const QString& percorso, QVector<Foglio>& fogli, QString& errore) {
    fogli.clear();
    errore.clear();
    const QString nome = Nome(percorso);
    Archivio a;
    // The package must declare the OpenDocument spreadsheet media type; all sheets then come from
    // content.xml.
    if (!a.ApriOdf(percorso, u"application/vnd.oasis.opendocument.spreadsheet",
                   QStringLiteral("un foglio di calcolo OpenDocument (ODS)"), errore))
        return false;
    QByteArray dati;
    if (!a.Leggi(QStringLiteral("content.xml"), dati, errore) || !LeggiFogliO(dati, nome, fogli, errore)) {
        // Sheets made before a failure are dropped, as for XLSX.
        fogli.clear();
        return false;
    }
    return AlmenoUnFoglio(fogli, nome, errore);
}

} // namespace Import
