// The containers of published banks (PDF, DOCX, ODT, XLSX, ODS) read into lines and sheets, and the download.
#include "import/contenitori.h"
#include "import/scaricamento.h"

#include "aiuti.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

#include <functional>

using namespace Import;
using Aiuti::LeggiFile;
using Aiuti::ScriviFile;

namespace {

// A line drawn on a PDF page: its text in runs, bold where the run says so.
struct Tratto {
    // The text of one run. ScriviPdf draws the runs of a line one after another on the same
    // baseline.
    QString testo;
    // Chooses the bold face when drawing, and is what the reader is expected to report back for
    // the run.
    bool grassetto = false;
};
using RigaPdf = QVector<Tratto>;

// Pages of lines written with Qt's PDF writer, one font for regular runs and its bold face for bold ones.
bool ScriviPdf(const QString& percorso, const QVector<QVector<RigaPdf>>& pagine) {
    // At resolution 72 one unit is a point. Lines start at x 50 and y 60 and sit 18 apart, and
    // each run starts where the previous one's width ends, so the runs of a line read back as one
    // line of text.
    QPdfWriter w(percorso);
    w.setResolution(72);
    QPainter p;
    // If the painter cannot start on the writer, no PDF is made and the function returns false.
    if (!p.begin(&w)) return false;
    QFont normale(QStringLiteral("DejaVu Sans"), 11), grassetto = normale;
    grassetto.setBold(true);
    for (int i = 0; i < pagine.size(); ++i) {
        // Every list after the first starts a new page, which gives the page numbers that
        // pdfLinesWithBoldRunsAndPages expects.
        if (i > 0) w.newPage();
        int y = 60;
        for (const RigaPdf& riga : pagine[i]) {
            int x = 50;
            for (const Tratto& t : riga) {
                p.setFont(t.grassetto ? grassetto : normale);
                p.drawText(x, y, t.testo);
                x += p.fontMetrics().horizontalAdvance(t.testo);
            }
            y += 18;
        }
    }
    // end() finishes the file, and its result tells whether the PDF was written.
    return p.end();
}

// A line as "text|**bold**" so that a table row can say what faces it expects.
QString Marcata(const Riga& r) {
    // Each bold fragment gets its own ** pair, and blanks stay wherever the reader put them. That
    // is why "**titolo **spento" shows the space inside the bold run.
    QString s;
    for (const Frammento& f : r.frammenti)
        s += f.grassetto ? QStringLiteral("**%1**").arg(f.testo) : f.testo;
    return s;
}

// One marked string per line, in the order the reader returned them.
QStringList Marcate(const Testo& t) {
    QStringList l;
    for (const Riga& r : t.righe)
        l << Marcata(r);
    return l;
}

// A zip of parts, as office programs write them (the ODF mimetype first and stored).
bool ScriviZip(const QString& percorso, const QVector<QPair<QString, QByteArray>>& parti) {
    // ZIP_TRUNCATE replaces any file already at the path. If the open fails, codice holds libzip's
    // error and the function returns false.
    int codice = 0;
    zip_t* z = zip_open(QFile::encodeName(percorso).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codice);
    if (!z) return false;
    for (const auto& [nome, dati] : parti) {
        // The last argument 0 tells libzip not to free the buffer. The data is read only at
        // zip_close, so parti must live until then, and it does because the caller holds it for
        // the whole call.
        zip_source_t* s = zip_source_buffer(z, dati.constData(), zip_uint64_t(dati.size()), 0);
        const zip_int64_t i = s ? zip_file_add(z, nome.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) : -1;
        // If the source or the add fails, the source is freed and the archive discarded, so no
        // partial zip is left on disk.
        if (i < 0) {
            zip_source_free(s);
            zip_discard(z);
            return false;
        }
        // The ODF mimetype part is stored uncompressed; every other part uses libzip's default
        // compression.
        if (nome == u"mimetype") zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    // zip_close is what actually writes the archive, and 0 means success.
    return zip_close(z) == 0;
}

// Opening shared by every DOCX main part. The mc namespace is declared for the AlternateContent
// case.
const char* const kIntestazioneW =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
    R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"><w:body>)";

// Places the body between the shared opening and the closing tags.
QByteArray Docx(const QByteArray& corpo) {
    return kIntestazioneW + corpo + "</w:body></w:document>";
}

QVector<QPair<QString, QByteArray>> PartiDocx(const QByteArray& documento) {
    // These styles set a default size, make Titolo1 bold and Titolo2 bold only through basedOn,
    // and define Forte as a bold character style. Bold therefore reaches text through style
    // inheritance and style references, not only through direct formatting.
    const QByteArray stili = R"(<?xml version="1.0"?>
<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">
 <w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="22"/></w:rPr></w:rPrDefault></w:docDefaults>
 <w:style w:type="paragraph" w:default="1" w:styleId="Normale"><w:name w:val="Normal"/></w:style>
 <w:style w:type="paragraph" w:styleId="Titolo1"><w:basedOn w:val="Normale"/><w:rPr><w:b/></w:rPr></w:style>
 <w:style w:type="paragraph" w:styleId="Titolo2"><w:basedOn w:val="Titolo1"/></w:style>
 <w:style w:type="character" w:styleId="Forte"><w:rPr><w:b w:val="1"/></w:rPr></w:style>
</w:styles>)";
    // numId 1 numbers level 0 as "1." and level 1 as "A)"; numId 2 is a bulleted list.
    const QByteArray numeri = R"X(<?xml version="1.0"?>
<w:numbering xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">
 <w:abstractNum w:abstractNumId="0">
  <w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/></w:lvl>
  <w:lvl w:ilvl="1"><w:start w:val="1"/><w:numFmt w:val="upperLetter"/><w:lvlText w:val="%2)"/></w:lvl>
 </w:abstractNum>
 <w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/><w:lvlText w:val="-"/></w:lvl></w:abstractNum>
 <w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>
 <w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>
</w:numbering>)X";
    // The content types part is a bare <Types/>, and the readers tested here accept it.
    return {{"[Content_Types].xml", "<Types/>"},
            {"word/styles.xml", stili},
            {"word/numbering.xml", numeri},
            {"word/document.xml", documento}};
}

QByteArray Odf(const QByteArray& radice, const QByteArray& stiliAutomatici, const QByteArray& corpo) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.3">
<office:automatic-styles>)" +
           stiliAutomatici + "</office:automatic-styles><office:body><office:" + radice + ">" + corpo +
           "</office:" + radice + "></office:body></office:document-content>";
}

QVector<QPair<QString, QByteArray>> PartiOdt(const QByteArray& contenuto) {
    // Heading is bold, Heading_20_1 inherits it, and Strong_20_Emphasis uses weight 700, which the
    // reader must also count as bold.
    const QByteArray stili = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-styles xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"><office:styles>
 <style:default-style style:family="paragraph"><style:text-properties fo:font-size="12pt"/></style:default-style>
 <style:style style:name="Heading" style:family="paragraph"><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="Heading_20_1" style:family="paragraph" style:parent-style-name="Heading"/>
 <style:style style:name="Strong_20_Emphasis" style:family="text"><style:text-properties fo:font-weight="700"/></style:style>
</office:styles></office:document-styles>)";
    // mimetype comes first so ScriviZip writes it as the first entry and stores it uncompressed.
    return {{"mimetype", "application/vnd.oasis.opendocument.text"},
            {"styles.xml", stili},
            {"content.xml", contenuto}};
}

QByteArray Xml(const QByteArray& radice, const QByteArray& corpo) {
    // Wraps corpo in a SpreadsheetML root that also declares the r namespace used by the
    // workbook's sheet references.
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><)" + radice +
           R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
           R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)" +
           corpo + "</" + radice + ">";
}

QVector<QPair<QString, QByteArray>> PartiXlsx(const QByteArray& foglio1, const QByteArray& foglio2) {
    // The relationships put the second sheet in a part of another name: the workbook's order wins.
    const QByteArray relazioni = R"(<?xml version="1.0"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
 <Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
 <Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/altro.xml"/>
</Relationships>)";
    // Index 3 is sharedStrings, which the condivise case replaces by index. The shared strings are
    // 0 Domanda, 1 Esatta and 2 a rich text of the runs "Roma " and "antica", plus a phonetic rPh
    // that must not show up in cells.
    return {
        {"[Content_Types].xml", "<Types/>"},
        {"xl/workbook.xml", Xml("workbook", R"(<sheets><sheet name="Diritto" sheetId="1" r:id="rId1"/>)"
                                            R"(<sheet name="Storia" sheetId="2" r:id="rId7"/></sheets>)")},
        {"xl/_rels/workbook.xml.rels", relazioni},
        {"xl/sharedStrings.xml",
         Xml("sst", R"(<si><t>Domanda</t></si><si><t>Esatta</t></si>)"
                    R"(<si><r><rPr><b/></rPr><t xml:space="preserve">Roma </t></r><r><t>antica</t></r>)"
                    R"(<rPh><t>ROMA</t></rPh></si>)")},
        {"xl/worksheets/sheet1.xml", Xml("worksheet", "<sheetData>" + foglio1 + "</sheetData>")},
        {"xl/worksheets/altro.xml", Xml("worksheet", "<sheetData>" + foglio2 + "</sheetData>")}};
}

// A web server on this machine that answers each path as the test says; `nulla` leaves the client waiting.
class ServerProva : public QObject {
public:
    // Receives the request path and returns the raw bytes to write back as the whole answer.
    std::function<QByteArray(const QByteArray& percorso)> risposta;
    explicit ServerProva() {
        // Listens on a localhost port chosen by the system; Url reads that port back.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this]() {
            // Takes every pending connection; each socket deletes itself once it is disconnected.
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, this, [this, s]() {
                    // Bytes gather per socket until the blank line that ends the headers has
                    // arrived.
                    m_richieste[s] += s->readAll();
                    if (!m_richieste[s].contains("\r\n\r\n")) return;
                    // For a request line like "GET /banca.pdf HTTP/1.1", the second
                    // space-separated token is the path.
                    const QByteArray percorso = m_richieste[s].split(' ').value(1);
                    m_richieste.remove(s);
                    s->disconnect(
                        this); // one request per connection: what a client sends after it is not read
                    // Paths are kept in arrival order, so a test can check which redirects were
                    // followed.
                    richieste << percorso;
                    const QByteArray r = risposta(percorso);
                    // For "nulla", nothing is written and the connection stays open, so the client
                    // waits until its silence limit runs out.
                    if (r == "nulla") return;
                    s->write(r);
                    // The server closes after writing, which also ends a body sent without a
                    // length.
                    s->disconnectFromHost();
                });
            }
        });
    }
    QUrl Url(const QString& percorso) const {
        // The port is filled in first and the path appended right after it, so paths must start
        // with '/'.
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(percorso));
    }
    // Every request path this server has answered or left waiting.
    QList<QByteArray> richieste;

private:
    QTcpServer m_server;
    // Partial request bytes per socket, removed once the header end is found.
    QHash<QTcpSocket*, QByteArray> m_richieste;
};

// An answer and its body; Content-Length is the body's unless the headers say otherwise or `lunghezza` is
// false.
QByteArray Http(const QByteArray& stato, QByteArray intestazioni, const QByteArray& corpo,
                bool lunghezza = true) {
    // Http("404 Not Found", "", "") gives the status line, Connection: close, Content-Length: 0
    // and the blank line. With lunghezza false no length is sent, and the body ends only when the
    // server closes.
    if (lunghezza && !intestazioni.contains("Content-Length"))
        intestazioni += "Content-Length: " + QByteArray::number(corpo.size()) + "\r\n";
    return "HTTP/1.1 " + stato + "\r\nConnection: close\r\n" + intestazioni + "\r\n" + corpo;
}

// Progress as the wizard sees it; it can ask to stop after some calls.
class AvanzamentoProva : public IAvanzamento {
public:
    // The value -1 never cancels; a value n cancels once n progress calls have been recorded.
    int fermaDopo = -1;
    QVector<QPair<qint64, qint64>> chiamate;
    // Keeps every call as a (done, total) pair, so the test can check the last one and that none
    // goes past its total.
    void Avanzamento(qint64 fatti, qint64 totale) override { chiamate.append({fatti, totale}); }
    // Checked by the download after the progress calls, so fermaDopo 1 cancels right after the
    // first one.
    bool Annullato() const override { return fermaDopo >= 0 && chiamate.size() >= fermaDopo; }
};

} // namespace

class TestContenitori : public QObject {
    Q_OBJECT

private slots:
    void pdfLinesWithBoldRunsAndPages() {
        QTemporaryDir d;
        const QString pdf = d.filePath("banca.pdf");
        // Two pages, four lines then three. The third line is bold throughout and the fourth mixes
        // faces. The last line is written with escaped UTF-8 bytes and is expected back as "B) La
        // definizione".
        QVERIFY(ScriviPdf(pdf, {{{{"1. Qual è la capitale d'Italia?"}},
                                 {{"A) Milano"}},
                                 {{"B) Roma", true}},
                                 {{"C) Perché ", false}, {"non", true}, {" so"}}},
                                {{{"2) Seconda domanda"}},
                                 {{"A) Sì", true}},
                                 {{QString::fromUtf8("B) La de\xef\xac\x81nizione")}}}}));
        Testo t;
        QString errore;
        QVERIFY2(LeggiPdf(pdf, t, errore), qPrintable(errore));
        // Runs of different faces stay apart inside one line, as in "C) Perché **non** so".
        QCOMPARE(Marcate(t), (QStringList{"1. Qual è la capitale d'Italia?", "A) Milano", "**B) Roma**",
                                          "C) Perché **non** so", "2) Seconda domanda", "**A) Sì**",
                                          "B) La definizione"}));
        QVector<int> pagine, numeri;
        for (const Riga& r : t.righe) {
            pagine << r.pagina;
            numeri << r.numero;
        }
        // pagina counts from 1, while numero runs on across pages without restarting.
        QCOMPARE(pagine, (QVector<int>{1, 1, 1, 1, 2, 2, 2}));
        QCOMPARE(numeri, (QVector<int>{1, 2, 3, 4, 5, 6, 7}));
        // TuttaGrassetto holds only when every fragment of the line is bold.
        QVERIFY(t.righe[2].TuttaGrassetto());
        QVERIFY(!t.righe[3].TuttaGrassetto());
    }

    void pdfRefused_data() {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("inizio");
        // Each row gives the bytes for the file and the start of the expected error. The scan
        // row's empty bytes are not used, because an image-only page is drawn instead. "header
        // only" is a PDF cut off inside its first object, and "empty" is a zero-byte file.
        QTest::newRow("scan") << QByteArray() << "Il PDF scansione.pdf non contiene testo (è una scansione?)";
        QTest::newRow("not a PDF") << QByteArray("Questo è un testo qualsiasi.\n")
                                   << "Il file scansione.pdf non è un PDF leggibile";
        QTest::newRow("header only") << QByteArray("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Cat")
                                     << "Il file scansione.pdf non è un PDF leggibile";
        QTest::newRow("empty") << QByteArray("") << "Il file scansione.pdf non è un PDF leggibile";
    }
    void pdfRefused() {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, inizio);
        QTemporaryDir d;
        const QString pdf = d.filePath("scansione.pdf");
        // The data tag picks the scan row, whose file is drawn rather than written from bytes.
        if (QByteArray(QTest::currentDataTag()) == "scan") {
            // A page that is only a picture, as a scanner makes it.
            QPdfWriter w(pdf);
            QPainter p(&w);
            QImage foto(400, 300, QImage::Format_RGB32);
            foto.fill(Qt::white);
            QPainter f(&foto);
            f.setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
            f.drawText(20, 100, QStringLiteral("1. Domanda fotografata"));
            f.end();
            // Only an image reaches the page, and no text is drawn through the PDF painter, so the
            // PDF holds no text.
            p.drawImage(QRect(0, 0, 4000, 3000), foto);
            QVERIFY(p.end());
        } else {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(contenuto) == contenuto.size());
        }
        Testo t;
        QString errore;
        // On refusal the Testo is left with no lines.
        QVERIFY(!LeggiPdf(pdf, t, errore));
        QVERIFY2(errore.startsWith(inizio), qPrintable(errore));
        QVERIFY(t.righe.isEmpty());
    }

    void docxParagraphsRunsNumbersTables() {
        QTemporaryDir d;
        const QString docx = d.filePath("banca.docx");
        // Expected results traced through the list: level-0 items count 1. and 2., and level-1
        // items letter A) and B), with the letters starting again at A) under the second question.
        // w:br splits a paragraph into two lines and w:tab becomes a tab. w:b with 0 or false
        // turns off the style's bold. Deleted text, the Fallback of AlternateContent and the
        // bullet's character do not appear. An empty paragraph yields an empty line. Table cells
        // join with tabs, and paragraphs or breaks inside a cell join with spaces.
        const QByteArray corpo = R"(
<w:p><w:pPr><w:pStyle w:val="Titolo2"/></w:pPr><w:r><w:t>MATERIA: Diritto</w:t></w:r></w:p>
<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr><w:r><w:t>Qual è la capitale?</w:t></w:r></w:p>
<w:p><w:pPr><w:numPr><w:ilvl w:val="1"/><w:numId w:val="1"/></w:numPr></w:pPr><w:r><w:t>Milano</w:t></w:r></w:p>
<w:p><w:pPr><w:numPr><w:ilvl w:val="1"/><w:numId w:val="1"/></w:numPr><w:rPr><w:b/></w:rPr></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>Roma</w:t></w:r></w:p>
<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr><w:r><w:t xml:space="preserve">Seconda </w:t></w:r><w:r><w:rPr><w:rStyle w:val="Forte"/></w:rPr><w:t>forte</w:t></w:r><w:r><w:br/><w:t>a capo</w:t><w:tab/><w:t>dopo</w:t></w:r></w:p>
<w:p><w:pPr><w:numPr><w:ilvl w:val="1"/><w:numId w:val="1"/></w:numPr></w:pPr><w:r><w:t>ricomincia</w:t></w:r></w:p>
<w:p><w:pPr><w:pStyle w:val="Titolo1"/></w:pPr><w:r><w:t xml:space="preserve">titolo </w:t></w:r><w:r><w:rPr><w:b w:val="0"/></w:rPr><w:t xml:space="preserve">spento </w:t></w:r><w:r><w:rPr><w:b w:val="false"/></w:rPr><w:t>anche</w:t></w:r></w:p>
<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="2"/></w:numPr></w:pPr><w:r><w:t>punto elenco</w:t></w:r><w:del><w:r><w:delText>tolto</w:delText></w:r></w:del></w:p>
<w:p/>
<w:p><w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:t>scelta</w:t></mc:Choice><mc:Fallback><w:t>riserva</w:t></mc:Fallback></mc:AlternateContent></w:r></w:p>
<w:tbl><w:tr><w:tc><w:p><w:r><w:t>1</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:rPr><w:b/></w:rPr><w:t>B</w:t></w:r></w:p></w:tc></w:tr>
<w:tr><w:tc><w:p><w:r><w:t>2</w:t></w:r></w:p><w:p><w:r><w:t>bis</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>C</w:t></w:r><w:r><w:br/><w:t>D</w:t></w:r></w:p></w:tc></w:tr></w:tbl>
<w:sectPr/>)";
        QVERIFY(ScriviZip(docx, PartiDocx(Docx(corpo))));
        Testo t;
        QString errore;
        QVERIFY2(LeggiDocx(docx, t, errore), qPrintable(errore));
        // "**B) Roma**" comes out bold as a whole line, number included, while "2. Seconda
        // **forte**" takes its bold only from the Forte character style.
        QCOMPARE(Marcate(t), (QStringList{"**MATERIA: Diritto**", "1. Qual è la capitale?", "A) Milano",
                                          "**B) Roma**", "2. Seconda **forte**", "a capo\tdopo",
                                          "A) ricomincia", "**titolo **spento anche", "punto elenco", "",
                                          "scelta", "1\t**B**", "2 bis\tC D"}));
        // All 13 lines are numbered, and pagina is 0 because a DOCX has no pages.
        QCOMPARE(t.righe.last().numero, 13);
        QCOMPARE(t.righe.last().pagina, 0);
    }

    void odtParagraphsSpansListsTables() {
        QTemporaryDir d;
        const QString odt = d.filePath("banca.odt");
        // P1 is a paragraph style built on Heading_20_1, so it is bold through Heading. T1 sets
        // bold and T2 sets normal weight. List L1 numbers level 1 as "1." and level 2 as "(a)".
        const QByteArray automatici = R"X(
<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Heading_20_1"/>
<style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
<style:style style:name="T2" style:family="text"><style:text-properties fo:font-weight="normal"/></style:style>
<text:list-style style:name="L1">
 <text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1"/>
 <text:list-level-style-number text:level="2" style:num-prefix="(" style:num-suffix=")" style:num-format="a"/>
</text:list-style>)X";
        const QByteArray corpo =
            R"(<text:sequence-decls><text:sequence-decl text:name="x"/></text:sequence-decls>
<text:h text:style-name="P1" text:outline-level="1">MATERIA: Storia</text:h>
<text:list text:style-name="L1"><text:list-item><text:p>Domanda uno</text:p>
 <text:list text:style-name="L1"><text:list-item><text:p>Risposta</text:p></text:list-item>
 <text:list-item><text:p><text:span text:style-name="T1">Giusta</text:span></text:p></text:list-item></text:list>
</text:list-item></text:list>
<text:p>altro testo<text:note><text:note-citation>1</text:note-citation><text:note-body><text:p>nota</text:p></text:note-body></text:note></text:p>
<text:list text:style-name="L1" text:continue-numbering="true"><text:list-item><text:p>Domanda due</text:p></text:list-item></text:list>
<text:p>Primo<text:s text:c="2"/>e<text:tab/>poi   molti<text:line-break/>sotto</text:p>
<text:p text:style-name="P1">tutto <text:span text:style-name="T2">tranne</text:span> <text:span text:style-name="Strong_20_Emphasis">forte</text:span></text:p>
<text:p/>
<table:table table:name="Chiave"><table:table-column/><table:table-row><table:table-cell><text:p>1</text:p></table:table-cell>
<table:table-cell><text:p><text:span text:style-name="T1">B</text:span></text:p></table:table-cell></table:table-row></table:table>)";
        QVERIFY(ScriviZip(odt, PartiOdt(Odf("text", automatici, corpo))));
        Testo t;
        QString errore;
        QVERIFY2(LeggiOdt(odt, t, errore), qPrintable(errore));
        QCOMPARE(Marcate(t),
                 (QStringList{"**MATERIA: Storia**", "1. Domanda uno", "(a) Risposta", "(b) **Giusta**",
                              "altro testo", "2. Domanda due", "Primo  e\tpoi molti", "sotto",
                              "**tutto **tranne** forte**", "", "1\t**B**"}));
        // The nested items count as lines of their own, so the fourth line has number 4.
        QCOMPARE(t.righe[3].numero, 4);
    }

    void xlsxSheetsWithSharedStrings() {
        QTemporaryDir d;
        const QString xlsx = d.filePath("banca.xlsx");
        const QByteArray foglio1 =
            R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="s"><v>1</v></c><c r="H1" s="3"/></row>
<row r="2"><c r="A2" t="inlineStr"><is><t>Quanto fa 1+1?</t></is></c><c r="B2"><v>2</v></c>
<c r="C2" t="str"><f>"B"</f><v>B</v></c><c r="D2"><v>0.30000000000000004</v></c><c r="E2" t="s"><v>99</v></c></row>
<row r="4"><c r="A4" t="b"><v>1</v></c><c r="AB4" t="s"><v>2</v></c></row>)";
        const QByteArray foglio2 =
            R"(<row><c t="s"><v>2</v></c><c><v>3.0</v></c></row><row><c t="e"><v>#N/D</v></c></row>)";
        QVERIFY(ScriviZip(xlsx, PartiXlsx(foglio1, foglio2)));
        QVector<Foglio> fogli;
        QString errore;
        QVERIFY2(LeggiXlsx(xlsx, fogli, errore), qPrintable(errore));
        // Names and order come from workbook.xml, even though the second sheet is the part
        // altro.xml, reached through rId7 with an absolute target.
        QCOMPARE(fogli.size(), 2);
        QCOMPARE(fogli[0].nome, QStringLiteral("Diritto"));
        QStringList quarta(28);
        quarta[0] = "VERO";
        quarta[27] = "Roma antica";
        QCOMPARE(fogli[0].righe,
                 (QVector<QStringList>{
                     {"Domanda", "", "Esatta"}, {"Quanto fa 1+1?", "2", "B", "0.3"}, {}, quarta}));
        QCOMPARE(fogli[1].nome, QStringLiteral("Storia"));
        // The rich text's two runs join into "Roma antica", and the phonetic text is not read.
        QCOMPARE(fogli[1].righe, (QVector<QStringList>{{"Roma antica", "3"}, {"#N/D"}}));
    }

    void odsSheetsWithRepeatedCells() {
        QTemporaryDir d;
        const QString ods = d.filePath("banca.ods");
        // As spreadsheet programs write them: repeated blank cells and rows to the sheet's end.
        const QByteArray corpo = R"(<table:table table:name="Foglio1">
<table:table-column table:number-columns-repeated="1024"/>
<table:table-row><table:table-cell office:value-type="string"><text:p>Domanda</text:p></table:table-cell>
<table:table-cell table:number-columns-repeated="2"/><table:table-cell><text:p>Esatta</text:p></table:table-cell>
<table:table-cell table:number-columns-repeated="1020"/></table:table-row>
<table:table-row table:number-rows-repeated="3"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="1.5"><text:p>1,5</text:p></table:table-cell>
<table:table-cell table:number-columns-repeated="2"><text:p>A</text:p></table:table-cell>
<table:covered-table-cell/><table:table-cell><text:p>riga<text:s/>1</text:p><text:p>riga 2</text:p></table:table-cell>
<table:table-cell office:value-type="float" office:value="7"/></table:table-row>
<table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
</table:table><table:table table:name="Foglio2"><table:table-row table:number-rows-repeated="2"><table:table-cell><text:p>x</text:p></table:table-cell></table:table-row></table:table>)";
        QVERIFY(ScriviZip(ods, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                {"content.xml", Odf("spreadsheet", "", corpo)}}));
        QVector<Foglio> fogli;
        QString errore;
        QVERIFY2(LeggiOds(ods, fogli, errore), qPrintable(errore));
        QCOMPARE(fogli.size(), 2);
        QCOMPARE(fogli[0].nome, QStringLiteral("Foglio1"));
        QCOMPARE(
            fogli[0].righe,
            (QVector<QStringList>{
                {"Domanda", "", "", "Esatta"}, {}, {}, {}, {"1,5", "A", "A", "", "riga 1\nriga 2", "7"}}));
        // A row repeated twice gives two equal rows.
        QCOMPARE(fogli[1].righe, (QVector<QStringList>{{"x"}, {"x"}}));
    }

    void containerFromContent() {
        QTemporaryDir d;
        // The container is judged by content, whatever the name: a.txt holds a PDF, c.xlsx holds
        // ODT parts and e has no extension at all.
        QVERIFY(ScriviPdf(d.filePath("a.txt"), {{{{"testo"}}}}));
        QVERIFY(ScriviZip(d.filePath("b.zip"), PartiDocx(Docx("<w:p/>"))));
        QVERIFY(ScriviZip(d.filePath("c.xlsx"), PartiOdt(Odf("text", "", "<text:p/>"))));
        QVERIFY(ScriviZip(d.filePath("d.bin"), PartiXlsx("", "")));
        QVERIFY(ScriviZip(d.filePath("e"), {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                            {"content.xml", Odf("spreadsheet", "", "")}}));
        // A zip with none of the parts the formats need is recognised as nothing.
        QVERIFY(ScriviZip(d.filePath("f.docx"), {{"altro.txt", "niente"}}));
        // Plain text with a .pdf name is not a PDF.
        QVERIFY(ScriviFile(d.filePath("g.pdf"), "1. Domanda\nA) Risposta\n"));
        // Bytes before the %PDF- marker do not stop it from being recognised.
        QVERIFY(ScriviFile(d.filePath("h.pdf"), QByteArray("\r\n\xef\xbb\xbf%PDF-1.4\n")));
        // Twelve bytes, the zip local header signature followed by "troncato", are not a readable
        // zip.
        QVERIFY(ScriviFile(d.filePath("i.docx"), QByteArray("PK\x03\x04troncato", 12)));
        const QStringList attesi{"pdf", "docx", "odt", "xlsx", "ods", "", "", "pdf", ""};
        QStringList letti;
        for (const char* f : {"a.txt", "b.zip", "c.xlsx", "d.bin", "e", "f.docx", "g.pdf", "h.pdf", "i.docx"})
            letti << ContenitoreDaContenuto(d.filePath(f));
        QCOMPARE(letti, attesi);
        // A path that does not exist gives an empty string, the same as an unknown container.
        QCOMPARE(ContenitoreDaContenuto(d.filePath("nessuno")), QString());
    }

    // Damaged and hostile files: each refused with its message, nothing read, no crash and no memory blow-up.
    void hostileContainers_data() {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("inizio");
        // Common start of the error for anything that is not a whole zip: a cut archive, a text
        // file or an empty file.
        const QString zip =
            "Il file ostile.x non è un documento leggibile: non è un archivio zip integro (è danneggiato, "
            "incompleto o di un altro tipo).";
        QTest::newRow("truncated docx") << "docx"
                                        << "tronco" << zip;
        QTest::newRow("truncated xlsx") << "xlsx"
                                        << "tronco" << zip;
        QTest::newRow("text as ods") << "ods"
                                     << "testo" << zip;
        QTest::newRow("empty as odt") << "odt"
                                      << "vuoto" << zip;
        QTest::newRow("missing file") << "docx"
                                      << "assente"
                                      << "Impossibile aprire il file ostile.x: il file non esiste.";
        // A whole zip that lacks the format's main part gets a message that names the expected
        // format.
        QTest::newRow("xlsx without workbook")
            << "xlsx"
            << "altro"
            << "Il file ostile.x non è una cartella di lavoro Excel (XLSX)";
        QTest::newRow("docx without document") << "docx"
                                               << "altro"
                                               << "Il file ostile.x non è un documento Word (DOCX)";
        // The mimetype decides between ODT and ODS, so each reader refuses the other's file.
        QTest::newRow("ods given a text document")
            << "ods"
            << "odt"
            << "Il file ostile.x non è un foglio di calcolo OpenDocument (ODS).";
        QTest::newRow("odt given a spreadsheet")
            << "odt"
            << "ods"
            << "Il file ostile.x non è un documento di testo OpenDocument (ODT).";
        // The 128 MB limit covers both the size claimed in the zip headers and the bytes actually
        // inflated, as the bomb row shows.
        QTest::newRow("declared huge")
            << "docx"
            << "dichiarata"
            << "Il file ostile.x non può essere letto: la parte word/document.xml supera 128 MB";
        QTest::newRow("zip bomb declaring a kilobyte")
            << "docx"
            << "bomba"
            << "Il file ostile.x non può essere letto: la parte word/document.xml supera 128 MB";
        // Any DTD is refused outright, so the entities it declares are never expanded.
        QTest::newRow("entities")
            << "docx"
            << "entita"
            << "Il file ostile.x non può essere letto: la parte word/document.xml contiene una "
               "dichiarazione DTD";
        QTest::newRow("malformed xml")
            << "odt"
            << "malformato"
            << "Il file ostile.x non può essere letto: la parte content.xml è danneggiata (XML non "
               "valido alla riga 7).";
        QTest::newRow("shared strings malformed")
            << "xlsx"
            << "condivise"
            << "Il file ostile.x non può essere letto: la parte xl/sharedStrings.xml "
               "è danneggiata (XML non valido alla riga 1).";
        // XFE is column 16385, one past XFD, the last column; XFD1 would still be accepted.
        QTest::newRow("xlsx column past the last")
            << "xlsx"
            << "colonna"
            << "Il foglio \"Diritto\" del file ostile.x ha celle oltre la riga "
               "1048576 o la colonna 16384";
        QTest::newRow("xlsx row past the last")
            << "xlsx"
            << "riga"
            << "Il foglio \"Diritto\" del file ostile.x ha celle oltre la riga";
        QTest::newRow("ods repeated text past the last column")
            << "ods"
            << "colonne"
            << "Il foglio \"F\" del file ostile.x ha celle oltre la riga";
        // 1000000 rows of 16000 repeated cells is far beyond the 2000000-cell limit.
        QTest::newRow("ods repeated text rows")
            << "ods"
            << "righe"
            << "Il foglio \"F\" del file ostile.x è troppo grande: più di 2000000 celle.";
    }
    void hostileContainers() {
        QFETCH(QString, formato);
        QFETCH(QString, caso);
        QFETCH(QString, inizio);
        QTemporaryDir d;
        const QString f = d.filePath("ostile.x");
        // A spreadsheet zip with one sheet named F holding the given rows.
        const auto ods = [](const QByteArray& righe) {
            return QVector<QPair<QString, QByteArray>>{
                {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                {"content.xml",
                 Odf("spreadsheet", "", "<table:table table:name=\"F\">" + righe + "</table:table>")}};
        };
        if (caso == "tronco") {
            // Keeping only the first half of a valid zip loses its central directory, which sits
            // at the end.
            QVERIFY(ScriviZip(f, formato == "docx" ? PartiDocx(Docx("<w:p><w:r><w:t>testo</w:t></w:r></w:p>"))
                                                   : PartiXlsx("<row><c><v>1</v></c></row>", "")));
            QByteArray b = LeggiFile(f);
            QVERIFY(ScriviFile(f, b.left(b.size() / 2)));
        } else if (caso == "testo") {
            QVERIFY(ScriviFile(f, "Domanda;Risposta\n"));
        } else if (caso == "vuoto") {
            QVERIFY(ScriviFile(f, ""));
        } else if (caso == "altro") {
            QVERIFY(ScriviZip(f, {{"leggimi.txt", "niente"}}));
        } else if (caso == "odt") {
            QVERIFY(ScriviZip(f, PartiOdt(Odf("text", "", "<text:p>x</text:p>"))));
        } else if (caso == "ods") {
            QVERIFY(ScriviZip(f, ods("<table:table-row><table:table-cell><text:p>x</text:p></"
                                     "table:table-cell></table:table-row>")));
        } else if (caso == "dichiarata" || caso == "bomba") {
            // A small part whose headers claim a gigabyte, or 129 MB whose headers claim a kilobyte.
            QVERIFY(ScriviZip(f, PartiDocx(Docx(caso == "dichiarata" ? QByteArray("<w:p/>")
                                                                     : QByteArray(129 * 1024 * 1024, ' ')))));
            // Zip format: a local header (PK\3\4) keeps its name at offset 30 and its uncompressed
            // size at 22, and a central header (PK\1\2) keeps its name at 46 and its size at 24.
            // Only headers followed by the 17-character name word/document.xml are patched, so
            // compressed bytes that happen to match a signature are skipped, and both headers
            // agree on the false size. The search moves on by 4 past each match.
            QByteArray b = LeggiFile(f);
            const QByteArray gb =
                caso == "dichiarata" ? QByteArray("\x00\x00\x00\x40", 4) : QByteArray("\x00\x04\x00\x00", 4);
            int locale = 0, centrale = 0;
            while ((locale = b.indexOf("PK\x03\x04", locale)) >= 0) {
                if (b.mid(locale + 30, 17) == "word/document.xml") b.replace(locale + 22, 4, gb);
                locale += 4;
            }
            while ((centrale = b.indexOf("PK\x01\x02", centrale)) >= 0) {
                if (b.mid(centrale + 46, 17) == "word/document.xml") b.replace(centrale + 24, 4, gb);
                centrale += 4;
            }
            QVERIFY(ScriviFile(f, b));
        } else if (caso == "entita") {
            // The DOCTYPE declares b as ten copies of a. mid(55) drops the 55-character XML
            // declaration that Docx starts with, so only the declaration before the DOCTYPE
            // remains.
            QVERIFY(ScriviZip(f, PartiDocx(R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "aaaaaaaaaa">)"
                                           R"(<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>)" +
                                           Docx("<w:p><w:r><w:t>&b;&b;&b;</w:t></w:r></w:p>").mid(55))));
        } else if (caso == "malformato") {
            QVERIFY(ScriviZip(f, PartiOdt(Odf("text", "", "<text:p>aperto</text:span>"))));
        } else if (caso == "condivise") {
            auto parti = PartiXlsx("", "");
            // parti[3] is the shared strings part; its t element is never closed, on the part's
            // only line.
            parti[3].second = "<sst><si><t>non chiuso</sst>";
            QVERIFY(ScriviZip(f, parti));
        } else if (caso == "colonna") {
            // XFE1 is one column past the last.
            QVERIFY(ScriviZip(f, PartiXlsx(R"(<row r="1"><c r="XFE1" t="s"><v>0</v></c></row>)", "")));
        } else if (caso == "riga") {
            // Row 2000000 lies past row 1048576, the last.
            QVERIFY(ScriviZip(f, PartiXlsx(R"(<row r="2000000"><c t="s"><v>0</v></c></row>)", "")));
        } else if (caso == "colonne") {
            QVERIFY(ScriviZip(
                f, ods(R"(<table:table-row><table:table-cell table:number-columns-repeated="2000000000">)"
                       R"(<text:p>x</text:p></table:table-cell></table:table-row>)")));
        } else if (caso == "righe") {
            QVERIFY(ScriviZip(
                f, ods(R"(<table:table-row table:number-rows-repeated="1000000">)"
                       R"(<table:table-cell table:number-columns-repeated="16000"><text:p>x</text:p>)"
                       R"(</table:table-cell></table:table-row>)")));
        }
        QString errore;
        bool letto = true;
        Testo t;
        QVector<Foglio> fogli;
        // The file is always named ostile.x, so only formato chooses the reader.
        if (formato == "docx")
            letto = LeggiDocx(f, t, errore);
        else if (formato == "odt")
            letto = LeggiOdt(f, t, errore);
        else if (formato == "xlsx")
            letto = LeggiXlsx(f, fogli, errore);
        else
            letto = LeggiOds(f, fogli, errore);
        // In every case the reader refuses, the message start matches, and neither output holds
        // anything.
        QVERIFY(!letto);
        QVERIFY2(errore.startsWith(inizio), qPrintable(errore));
        QVERIFY(t.righe.isEmpty());
        QVERIFY(fogli.isEmpty());
    }

    void download() {
        ServerProva server;
        QByteArray corpo;
        // Numbered question lines until the body passes 300000 bytes.
        for (int i = 0; corpo.size() < 300000; ++i)
            corpo += QByteArray::number(i) + ". Domanda\n";
        // /vecchio answers 301 to /nuovo, which answers 302 to the relative banca.pdf. That
        // resolves against /nuovo to /banca.pdf; any other path gets 404.
        server.risposta = [&](const QByteArray& percorso) -> QByteArray {
            if (percorso == "/banca.pdf")
                return Http("200 OK", "Content-Length: " + QByteArray::number(corpo.size()) + "\r\n", corpo);
            if (percorso == "/vecchio")
                return Http("301 Moved Permanently", "Location: /nuovo\r\n", "altrove");
            if (percorso == "/nuovo") return Http("302 Found", "Location: banca.pdf\r\n", "");
            return Http("404 Not Found", "", "");
        };
        QTemporaryDir d;
        const QString dest = d.filePath("scaricato.pdf");
        // The destination already holds "vecchio", so the check below shows it was replaced
        // entirely.
        QVERIFY(ScriviFile(dest, "vecchio"));
        AvanzamentoProva av;
        QString errore;
        QVERIFY2(Scarica(server.Url("/vecchio"), dest, &av, errore), qPrintable(errore));
        QVERIFY(errore.isEmpty());
        QCOMPARE(LeggiFile(dest), corpo);
        // Each hop of the redirect chain was requested exactly once, in order.
        QCOMPARE(server.richieste, (QList<QByteArray>{"/vecchio", "/nuovo", "/banca.pdf"}));
        QVERIFY(!av.chiamate.isEmpty());
        // The last progress call reports the full size as both done and total.
        QCOMPARE(av.chiamate.last(), qMakePair(qint64(corpo.size()), qint64(corpo.size())));
        for (const auto& [fatti, totale] : av.chiamate)
            QVERIFY(fatti <= totale);
        QCOMPARE(QDir(d.path()).entryList(QDir::Files),
                 QStringList{"scaricato.pdf"}); // no temporary file left
    }

    // Every way a download fails: its message, and the destination as it was.
    void downloadFails_data() {
        QTest::addColumn<QString>("percorso");
        QTest::addColumn<QString>("messaggio");
        // "URL" in each message is replaced in downloadFails by the address actually used.
        QTest::newRow("404") << "/manca"
                             << "Il file non esiste sul server (errore 404 Not Found): URL";
        QTest::newRow("403") << "/vietato"
                             << "Il server non permette di scaricare il file (errore 403 Forbidden): URL";
        QTest::newRow("500")
            << "/guasto"
            << "Il server ha un problema e non ha dato il file (errore 500 Internal Server Error): URL";
        // 300000000 bytes divided by 1048576 is about 286.1, printed as 286,1 MB. The declared
        // length alone is refused against the 1 MB limit.
        QTest::newRow("too big, declared")
            << "/grande"
            << "Il file da scaricare è troppo grande: 286,1 MB, più di 1 MB (URL).";
        QTest::newRow("too big, while reading") << "/fiume"
                                                << "Il file da scaricare è troppo grande: più di 1 MB (URL).";
        // The body is declared as 1000 bytes, but only 500 are sent before the server closes.
        QTest::newRow("cut off") << "/tronco"
                                 << "Lo scaricamento si è interrotto prima della fine";
        // /giro/N redirects to /giro/N+1 without end.
        QTest::newRow("too many redirects") << "/giro/0"
                                            << "Troppi rinvii da un indirizzo all'altro (più di 5): URL";
        QTest::newRow("redirect elsewhere") << "/ftp"
                                            << "Il server rimanda a un indirizzo che non si può scaricare: "
                                               "ftp://127.0.0.1/banca.pdf";
        // /muto has no case in risposta, so the server never answers and the 1-second silence
        // limit applies.
        QTest::newRow("silent server")
            << "/muto"
            << "Il server non risponde da 1 secondi: scaricamento interrotto (URL).";
        QTest::newRow("refused")
            << "RIFIUTA"
            << "Connessione rifiutata da 127.0.0.1: il server non accetta collegamenti (URL).";
        // 1048000 bytes is below the 1048576-byte limit, so only the cancellation after the first
        // progress call stops this download.
        QTest::newRow("cancelled") << "/lento"
                                   << "Scaricamento annullato.";
        // Other schemes and a URL without a host are refused before any connection is made.
        QTest::newRow("not http")
            << "ftp://127.0.0.1/banca.pdf"
            << "Indirizzo non valido: si possono scaricare solo indirizzi http:// o https:// "
               "(ftp://127.0.0.1/banca.pdf).";
        QTest::newRow("no host") << "http:///banca.pdf"
                                 << "Indirizzo non valido: si possono scaricare solo indirizzi";
    }
    void downloadFails() {
        QFETCH(QString, percorso);
        QFETCH(QString, messaggio);
        ServerProva server;
        // Any path not listed gets "nulla", so the server stays silent.
        server.risposta = [&](const QByteArray& p) -> QByteArray {
            if (p == "/manca") return Http("404 Not Found", "", "pagina di errore");
            if (p == "/vietato") return Http("403 Forbidden", "", "");
            if (p == "/guasto") return Http("500 Internal Server Error", "", "");
            if (p == "/grande") return Http("200 OK", "Content-Length: 300000000\r\n", "%PDF-");
            if (p == "/fiume") // no length said: the bound holds while reading
                return Http("200 OK", "", QByteArray(2 * 1024 * 1024, 'x'), false);
            if (p == "/tronco") return Http("200 OK", "Content-Length: 1000\r\n", QByteArray(500, 'x'));
            if (p.startsWith("/giro/"))
                return Http("302 Found",
                            "Location: /giro/" + QByteArray::number(p.mid(6).toInt() + 1) + "\r\n", "");
            if (p == "/ftp") return Http("302 Found", "Location: ftp://127.0.0.1/banca.pdf\r\n", "");
            if (p == "/lento") return Http("200 OK", "Content-Length: 1048000\r\n", QByteArray(1048000, 'x'));
            return "nulla";
        };
        QUrl url = server.Url(percorso);
        // The URL is pointed at the port of chiuso, a different local server.
        if (percorso == "RIFIUTA") {
            QTcpServer chiuso;
            QVERIFY(chiuso.listen(QHostAddress::LocalHost));
            url = QUrl(QStringLiteral("http://127.0.0.1:%1/banca.pdf").arg(chiuso.serverPort()));
        } else if (!percorso.startsWith('/')) {
            url = QUrl(percorso);
        }
        messaggio.replace("URL", url.toDisplayString());
        QTemporaryDir d;
        const QString dest = d.filePath("scaricato.pdf");
        QVERIFY(ScriviFile(dest, "vecchio"));
        AvanzamentoProva av;
        av.fermaDopo = percorso == "/lento" ? 1 : -1;
        LimitiScaricamento limiti;
        // Small limits keep these cases fast: 1 MB at most and 1 second without data.
        limiti.massimoByte = 1024 * 1024;
        limiti.secondiSilenzio = 1;
        QString errore;
        QVERIFY(!Scarica(url, dest, &av, errore, limiti));
        QVERIFY2(errore.startsWith(messaggio), qPrintable(errore));
        // A failed download leaves the destination's old content, and no temporary file remains
        // beside it.
        QCOMPARE(LeggiFile(dest), QByteArray("vecchio"));
        QCOMPARE(QDir(d.path()).entryList(QDir::Files), QStringList{"scaricato.pdf"});
        if (percorso == "/giro/0")
            QCOMPARE(server.richieste.size(), 6); // the first request and five redirects followed
    }

    void pdfMissingFile() {
        Testo t;
        QString errore;
        // The message names only the file, not its folder.
        QVERIFY(!LeggiPdf(QStringLiteral("/nessuna/cartella/banca.pdf"), t, errore));
        QVERIFY2(errore.startsWith("Impossibile aprire il file banca.pdf"), qPrintable(errore));
    }
};

// A full application object is created, because the fonts and painting in ScriviPdf and in the
// scan row need one.
QTEST_MAIN(TestContenitori)
#include "tst_contenitori.moc"
