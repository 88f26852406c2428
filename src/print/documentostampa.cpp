/*
 * Builds printable question sheets and test reviews as HTML in a QTextDocument, then prints them
 * to a paged device or a PDF with its own page breaking. Test and Revisione assemble the HTML from
 * the bank's questions (and, for a review, from the history store), placing empty anchors "tq-u",
 * "tq-c" and "tq-chiave" where each question starts, where its text follows its passage and where
 * the key starts. Stampa lays a clone out as one very tall page and reads those anchors back
 * (unita). It collects the heights where a page may start (tagli), picks the page tops (pagine),
 * then paints each slice under a clip with a page footer. ScriviPdf runs Stampa into an in-memory
 * A4 PDF writer and saves the bytes only when something was produced.
 */
#include "documentostampa.h"

#include "bank/aggiornamento.h"
#include "bank/cdocumento.h"
#include "bank/cquesiti.h"
#include "bank/modvisualfix.h"
#include "bank/spiegazione.h"
#include "common/cartella.h"
#include "common/salvataggio.h"
#include "history/cstoria.h"
#include "session/layout.h"
#include "state/cvglobal.h"
#include "state/modglobal.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>
#include <cmath>

namespace {
// Dates in the headers get Italian month names whatever the system locale is.
const QLocale Italiano(QLocale::Italian, QLocale::Italy);

QString html(const QString& t) {
    return ModVisualFix::ComeHtml(t);
}

// Marks read back from the laid-out document: where question n starts ("tq-u"), where its text
// follows its passage ("tq-c"), where the key starts. An empty anchor names the text after it.
QString segno(const char* tipo, int n = 0) {
    // For example, segno("u", 7) gives an empty anchor named "tq-u-7", and segno("chiave") gives
    // "tq-chiave-0", which unita finds by its "tq-chiave" prefix.
    return QStringLiteral("<a name=\"tq-%1-%2\"></a>").arg(QLatin1String(tipo)).arg(n);
}

// A text whose "<pre>" blocks keep their spaces and lines in a fixed-width font; `prima` goes at
// the start of the first paragraph (the question's number), `sopra` is the space above it in pixels.
QString conBlocchi(const QString& testo, const QString& prima, const QString& margine = QString(),
                   int sopra = 2) {
    QString r;
    QString paragrafo = prima;
    // Each paragraph or block takes the current `sopra` and then resets it to 2, so only the first
    // one gets the larger space above.
    auto stile = [&] {
        const QString s =
            QStringLiteral(" style=\"margin-top:%1px; margin-bottom:2px;%2\"").arg(sopra).arg(margine);
        sopra = 2;
        return s;
    };
    // A paragraph of marks alone would be an empty line: they wait for the next text.
    auto chiudiParagrafo = [&] {
        if (paragrafo.startsWith(QLatin1String("<a name=")) && paragrafo.endsWith(QLatin1String("</a>")))
            return;
        // A whitespace-only paragraph emits no <p> but is still cleared.
        if (!paragrafo.trimmed().isEmpty())
            r += QStringLiteral("<p") + stile() + u'>' + paragrafo + QStringLiteral("</p>");
        paragrafo.clear();
    };
    qsizetype da = 0;
    for (;;) {
        // The search ignores case, so "<PRE>" also opens a block. Text outside blocks is trimmed
        // and passed through ComeHtml, while a block's inside is only HTML-escaped, so its spaces
        // and line breaks survive.
        const qsizetype apre = testo.indexOf(QLatin1String("<pre>"), da, Qt::CaseInsensitive);
        if (apre < 0) {
            paragrafo += html(testo.mid(da).trimmed());
            break;
        }
        // If the pending paragraph holds only marks, chiudiParagrafo keeps it, and it is prepended
        // inside the <pre> below, so a "tq-c" mark stays with a text that opens with a block.
        paragrafo += html(testo.mid(da, apre - da).trimmed());
        chiudiParagrafo();
        qsizetype chiude = testo.indexOf(QLatin1String("</pre>"), apre, Qt::CaseInsensitive);
        // An unclosed <pre> runs to the end of the text.
        if (chiude < 0) chiude = testo.size();
        // 5 is the length of "<pre>".
        QString blocco = testo.mid(apre + 5, chiude - apre - 5);
        blocco.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        // chopped(1) drops the style attribute's closing quote so the font family can join the
        // same attribute.
        r += QStringLiteral("<pre") + stile().chopped(1) +
             QStringLiteral(" font-family:'DejaVu Sans Mono','Liberation Mono',monospace;\">") + paragrafo +
             blocco.toHtmlEscaped() + QStringLiteral("</pre>");
        paragrafo.clear();
        // 6 is the length of "</pre>". qMin keeps the position inside the string when the block
        // was unclosed.
        da = qMin(chiude + 6, testo.size());
    }
    chiudiParagrafo();
    return r;
}

// The passage's table under its title; `prima` opens the title's line.
QString tabella(const QString& brano, const QString& prima) {
    const ModLayout::cTabella t = ModLayout::AnalizzaTabella(brano);
    // The title is the passage's text between its first <p> and </p>.
    const QString titolo = CVDelimitedStr(brano, QStringLiteral("<p>"), QStringLiteral("</p>"), false);
    QString r = QStringLiteral("<p style=\"margin-top:14px; margin-bottom:2px;\">") + prima +
                QStringLiteral("<i>") + html(titolo) + QStringLiteral("</i></p>");
    // When no rows are parsed, only the title line is given.
    if (t.righe.isEmpty()) return r;
    r += QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" style=\"border-collapse:collapse;"
        " -qt-block-indent:1;\">");
    for (qsizetype i = 0; i < t.righe.size(); ++i) {
        r += QStringLiteral("<tr>");
        for (qsizetype c = 0; c < t.righe[i].size(); ++c) {
            QString cella = html(ModVisualFix::VisualFix(t.righe[i][c], false).trimmed());
            // The first row and the first column are bold as headers, and every column but the
            // first is centred.
            if (i == 0 || c == 0) cella = QStringLiteral("<b>") + cella + QStringLiteral("</b>");
            r += QStringLiteral("<td%1>").arg(c == 0 ? QString() : QStringLiteral(" align=\"center\"")) +
                 cella + QStringLiteral("</td>");
        }
        r += QStringLiteral("</tr>");
    }
    return r + QStringLiteral("</table>");
}

// The picture of a question, at most as wide as the text (about 16 cm); a missing one is named.
QString immagine(const cQuesito& q, QTextDocument& documento) {
    // The picture is looked up by the question's IDGazzetta, under the program's folder.
    const QString relativo = QStringLiteral("img/dom%1.gif").arg(q.IDGazzetta);
    const QImage img(PercorsoProgramma(relativo));
    if (img.isNull())
        return QStringLiteral("<p style=\"-qt-block-indent:1;\"><i>[immagine non disponibile: %1]</i></p>")
            .arg(relativo.toHtmlEscaped());
    // The image is registered as a document resource under its own URL scheme, so the <img> below
    // resolves from memory rather than from disk.
    const QUrl nome(QStringLiteral("tq-immagine:") + relativo);
    documento.addResource(QTextDocument::ImageResource, nome, img);
    // Only wider pictures shrink. For example, a 1120-pixel-wide image gets scala 0.5 and is drawn
    // 560 wide with its height halved, while a 400-pixel one keeps its size.
    const double scala = qMin(1.0, 560.0 / img.width());
    return QStringLiteral("<p style=\"-qt-block-indent:1;\"><img src=\"%1\" width=\"%2\" height=\"%3\"></p>")
        .arg(nome.toString())
        .arg(qRound(img.width() * scala))
        .arg(qRound(img.height() * scala));
}

// A question as the test window shows it: the passage (once per document, later named by the
// number that first carried it), the table, the text, the picture.
QString quesito(const cQuesito& q, int numero, QTextDocument& documento, QHash<QString, int>& brani) {
    QString r;
    const QString brano = q.VisualBrano();
    // A passage with a table goes through tabella every time and is never referred to by number.
    const bool conTabella = brano.contains(QLatin1String("</table>"), Qt::CaseInsensitive);
    const QString numeroHtml = segno("u", numero) + QStringLiteral("<b>%1.</b> ").arg(numero);
    if (conTabella) {
        r += tabella(brano, numeroHtml);
    } else if (!brano.trimmed().isEmpty()) {
        // `brani` maps passage text to the first question that printed it. If question 3 carried a
        // passage, question 4 with the same text prints only "Brano: vedere il quesito 3".
        const auto primo = brani.constFind(brano);
        r += QStringLiteral("<p style=\"margin-top:14px; margin-bottom:2px;\">") + numeroHtml;
        if (primo != brani.constEnd()) {
            r += QStringLiteral("<i>Brano: vedere il quesito %1.</i></p>").arg(*primo);
        } else {
            brani.insert(brano, numero);
            r += QStringLiteral(
                     "<i>Leggere il brano:</i></p><p style=\"-qt-block-indent:1; margin-bottom:4px;\">") +
                 html(brano) + QStringLiteral("</p>");
        }
    }
    // The space-keeping description is used only when the plain one contains a </pre>.
    const bool preformattato = q.VisualDescrizione().contains(QLatin1String("</pre>"), Qt::CaseInsensitive);
    const QString testo = preformattato ? q.VisualDescrizioneSaveSpaces() : q.VisualDescrizione();
    // Without a passage, the number and the "tq-u" mark open the text's paragraph with 14 px above
    // it. Otherwise they already sit on the passage's line, and the text gets the "tq-c" mark with
    // 4 px, which is where pagine lets a long question's passage end.
    const bool numerato = !conTabella && brano.trimmed().isEmpty();
    r += conBlocchi(testo, numerato ? numeroHtml : segno("c", numero), QString(), numerato ? 14 : 4);
    if (!q.TestoVuoto(cQuesito::CampoImmagine)) r += immagine(q, documento);
    return r;
}

QString risposte(const cQuesito& q) {
    QString r;
    // Answers are lettered by position 1..5. Empty ones are skipped but keep their letter, so a
    // missing third answer leaves A, B, D.
    for (int i = 1; i <= 5; ++i) {
        const QString t = q.VisualRisposta(i);
        if (t.isEmpty()) continue;
        r += conBlocchi(t, QStringLiteral("%1) ").arg(QChar(u'A' + i - 1)),
                        QStringLiteral(" -qt-block-indent:1;"));
    }
    return r;
}

QString stile() {
    return QStringLiteral("<style>h1 { font-size: 15pt; margin-bottom: 2px; } h2 { font-size: 13pt; }"
                          " p { margin-top: 2px; margin-bottom: 2px; }</style>");
}

std::unique_ptr<QTextDocument> nuovo() {
    auto d = std::make_unique<QTextDocument>();
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(10);
    // No ligatures: "fi" stays two letters for whoever copies or searches the text.
    f.setStyleStrategy(QFont::PreferNoShaping);
    d->setDefaultFont(f);
    return d;
}

QString lettera(qint32 n) {
    // Zero (no answer) and any value outside 1..5 give "?".
    return n >= 1 && n <= 5 ? QString(QChar(u'A' + n - 1)) : QStringLiteral("?");
}
qreal MarginePx(qreal millimetri) {
    // Millimetres to 96-per-inch pixels: 15 mm gives about 56.7.
    return millimetri / 25.4 * 96;
}

// For one question, primo is the block holding its "tq-u" mark, corpo is the first block with
// "tq-c" (-1 without a passage), and ultimo is the last block before the next question or the key.
struct cUnita {
    int primo = -1, corpo = -1, ultimo = -1; // block numbers
};

// The questions as ranges of blocks, from the marks; `chiave` the key's first block (-1 none).
QList<cUnita> unita(const QTextDocument& d, int& chiave) {
    QList<cUnita> r;
    chiave = -1;
    // Scanning stops after the block that holds the key's mark, so marks after it are ignored.
    for (QTextBlock b = d.begin(); b.isValid() && chiave < 0; b = b.next()) {
        for (auto f = b.begin(); !f.atEnd(); ++f) {
            for (const QString& nome : f.fragment().charFormat().anchorNames()) {
                if (nome.startsWith(QLatin1String("tq-u-"))) {
                    // Each new question closes the previous one at the block just before its own.
                    if (!r.isEmpty()) r.last().ultimo = b.blockNumber() - 1;
                    r.append({b.blockNumber(), -1, -1});
                } else if (nome.startsWith(QLatin1String("tq-c-")) && !r.isEmpty() && r.last().corpo < 0) {
                    r.last().corpo = b.blockNumber();
                } else if (nome.startsWith(QLatin1String("tq-chiave"))) {
                    chiave = b.blockNumber();
                }
            }
        }
    }
    // The last question ends before the key's block, or at the document's last block.
    if (!r.isEmpty()) r.last().ultimo = (chiave >= 0 ? chiave : d.blockCount()) - 1;
    return r;
}

// Where pages may start inside blocks da..a: the top of each line of a paragraph, the top of each row
// of a table.
QList<qreal> tagli(const QTextDocument& d, int da, int a) {
    QList<qreal> r;
    const QAbstractTextDocumentLayout* l = d.documentLayout();
    for (int n = da; n <= a; ++n) {
        const QTextBlock b = d.findBlockByNumber(n);
        const QRectF rettangolo = l->blockBoundingRect(b);
        // In a table, only blocks of the first column add a cut, at their cell's top, which gives
        // one cut per row.
        if (auto* t = qobject_cast<QTextTable*>(d.frameAt(b.position()))) {
            if (t->cellAt(b.position()).column() == 0) r << rettangolo.top();
            continue;
        }
        // Blocks inside other nested frames give no cut.
        if (d.frameAt(b.position()) != d.rootFrame()) continue;
        const QTextLayout* righe = b.layout();
        // Every line of a paragraph in the root frame gives a cut at its top, so a page can break
        // between lines.
        for (int i = 0; righe && i < righe->lineCount(); ++i)
            r << rettangolo.top() + righe->lineAt(i).y();
    }
    return r;
}

// The tops of the pages in the document laid out as one long page: each question whole on a page; one
// taller than a page starts a page and runs on only inside its passage; the key starts a page.
QList<qreal> pagine(const QTextDocument& d, qreal corpo) {
    const QAbstractTextDocumentLayout* l = d.documentLayout();
    const auto alto = [&](int blocco) { return l->blockBoundingRect(d.findBlockByNumber(blocco)).top(); };
    int chiave = -1;
    const QList<cUnita> u = unita(d, chiave);
    const qreal fine = l->documentSize().height();
    // The first page starts at the top of the document.
    QList<qreal> r{0};
    // A piece from `da` to `a` on pages from the current one, cut only where `dove` allows.
    const auto metti = [&](qreal da, qreal a, const QList<qreal>& dove) {
        // A piece that still fits on the current page adds nothing.
        if (a - r.last() <= corpo) return;
        if (da > r.last()) r << da;
        while (a - r.last() > corpo) {
            qreal taglio = -1;
            for (qreal t : dove)
                if (t > r.last() + 1 && t - r.last() <= corpo) taglio = qMax(taglio, t);
            r << (taglio > 0 ? taglio : r.last() + corpo); // nowhere to cut: a full page
        }
    };
    for (qsizetype i = 0; i < u.size(); ++i) {
        const qreal da = alto(u[i].primo);
        // A question's piece runs to the next question's top, else to the key, else to the
        // document's end.
        const qreal a = i + 1 < u.size() ? alto(u[i + 1].primo) : chiave >= 0 ? alto(chiave) : fine;
        // With a passage, cuts are allowed in the passage's blocks plus at the top of the text, so
        // the text and answers stay together. Without one, the question may break at any of its
        // lines or rows.
        const int ultimoBrano = u[i].corpo > u[i].primo ? u[i].corpo - 1 : u[i].ultimo;
        QList<qreal> dove = tagli(d, u[i].primo, ultimoBrano);
        if (u[i].corpo > u[i].primo) dove << alto(u[i].corpo);
        metti(da, a, dove);
    }
    if (chiave >= 0) {
        const qreal da = alto(chiave);
        // The key starts a page unless the current page already starts there.
        if (da > r.last()) r << da;
        metti(da, fine, tagli(d, chiave, d.blockCount() - 1));
    } else if (u.isEmpty()) {
        metti(0, fine, tagli(d, 0, d.blockCount() - 1));
    }
    return r;
}
} // namespace

namespace ModDocumentoStampa {

std::unique_ptr<QTextDocument> Test(const cQuesiti& quesiti, const cIntestazione& intestazione) {
    auto documento = nuovo();
    QString h = stile();
    h += QStringLiteral("<h1>") + html(intestazione.concorso) + QStringLiteral("</h1>");
    h += QStringLiteral("<p>Argomento: <b>") + html(intestazione.argomento) + QStringLiteral("</b></p>");
    h += QStringLiteral("<p>Data: %1 &nbsp;&nbsp; Quesiti: %2</p>")
             .arg(Italiano.toString(intestazione.data, QStringLiteral("d MMMM yyyy")).toHtmlEscaped())
             .arg(quesiti.Count());
    h += QStringLiteral(
        "<p>Nome e cognome: ______________________________ &nbsp;&nbsp; Esatte: ______</p><hr>");
    QHash<QString, int> brani;
    int numero = 0;
    for (const auto& q : quesiti) {
        ++numero;
        h += quesito(*q, numero, *documento, brani) + risposte(*q);
    }
    // The key on a page of its own (its mark starts one), so that the questions can be handed out
    // without it.
    h += QStringLiteral("<p style=\"margin-top:14px;\">") + segno("chiave") +
         QStringLiteral("<b><span style=\"font-size:13pt;\">Chiave delle risposte</span></b></p><p>") +
         html(intestazione.concorso) + QStringLiteral(" - ") + html(intestazione.argomento) +
         QStringLiteral("</p><table border=\"1\" cellspacing=\"0\" cellpadding=\"5\" width=\"95%\">");
    // One table on one page: more columns for a long test.
    const int Colonne = qBound(6, (quesiti.Count() + 29) / 30, 12);
    numero = 0;
    for (const auto& q : quesiti) {
        if (numero % Colonne == 0) h += QStringLiteral("<tr>");
        ++numero;
        h += QStringLiteral("<td>%1. <b>%2</b></td>").arg(numero).arg(lettera(q->RispostaCorretta));
        if (numero % Colonne == 0) h += QStringLiteral("</tr>");
    }
    if (numero % Colonne != 0) h += QStringLiteral("</tr>");
    h += QStringLiteral("</table>");
    documento->setHtml(h);
    documento->setMetaInformation(QTextDocument::DocumentTitle, intestazione.concorso);
    return documento;
}

std::unique_ptr<QTextDocument> Revisione(qint64 idTest, const QString& concorso, QString& errore) {
    // The history store is the one that belongs to the bank in use.
    const QString percorso = cStoria::PercorsoPer(ModGlobal::gNomeFile);
    if (!QFileInfo::exists(percorso)) {
        errore = QStringLiteral("nessun test registrato: manca %1").arg(percorso);
        return nullptr;
    }
    cStoria storia(percorso);
    const auto test = storia.TestConId(idTest);
    if (!storia.Aperta() || !test) {
        errore = storia.Aperta()
                     ? QStringLiteral("il test %1 non è nello storico").arg(idTest)
                     : QStringLiteral("impossibile leggere %1: %2").arg(percorso, storia.Errore());
        return nullptr;
    }
    cDocumento banca;
    // The bank is reloaded from its file, and questions are matched to the history by identity
    // key, not by position.
    banca.LoadFromText(PercorsoProgramma(ModGlobal::gNomeFile));
    QHash<QByteArray, std::shared_ptr<cQuesito>> perChiave;
    for (const auto& q : *banca.Quesiti())
        perChiave.insert(ChiaveQuesito(*q), q);

    auto documento = nuovo();
    const cStoria::cTest& t = *test;
    QString h = stile();
    h += QStringLiteral("<h1>Revisione del test</h1><p>") + html(concorso) + QStringLiteral("</p>");
    h += QStringLiteral("<p>Svolto il %1 (%2). Argomento: <b>%3</b></p>")
             .arg(Italiano.toString(t.inizio, QStringLiteral("d MMMM yyyy 'alle' HH:mm")).toHtmlEscaped(),
                  t.modo == QLatin1String("esame") ? QStringLiteral("simulazione d'esame")
                                                   : QStringLiteral("allenamento"),
                  html(t.descrizioneArgomento.isEmpty() ? QStringLiteral("TUTTI GLI ARGOMENTI")
                                                        : t.descrizioneArgomento));
    h += QStringLiteral("<p>Esatte %1, errate %2, non date %3 su %4 quesiti")
             .arg(t.esatte)
             .arg(t.errate)
             .arg(t.nonDate)
             .arg(t.quesiti);
    // The percentage is given only for a positive count, to avoid dividing by zero. For example,
    // 27 right of 30 gives "(90%)".
    if (t.quesiti > 0)
        h += QStringLiteral(" (%1%)").arg(Italiano.toString(100.0 * t.esatte / t.quesiti, 'f', 0));
    h += QStringLiteral(".</p>");
    if (t.punteggio)
        h += QStringLiteral("<p>Punteggio: <b>%1</b>%2</p>")
                 .arg(Italiano.toString(*t.punteggio, 'f', 2),
                      t.superato
                          ? (*t.superato ? QStringLiteral(" - superato") : QStringLiteral(" - non superato"))
                          : QString());
    // A test without a valid end time is reported as interrupted.
    if (!t.fine.isValid()) h += QStringLiteral("<p><i>Il test è stato interrotto.</i></p>");
    h += QStringLiteral("<hr>");
    QHash<QString, int> brani;
    // Questions follow the history's records, each numbered by its recorded position.
    for (const cStoria::cQuesito& d : storia.Quesiti(idTest)) {
        const auto q = perChiave.value(d.chiave);
        if (!q) {
            h += QStringLiteral(
                     "<p style=\"margin-top:14px;\">%3<b>%1.</b> <i>Il quesito (codice %2) non è più nella "
                     "banca dati.</i></p>")
                     .arg(d.posizione)
                     .arg(d.codice)
                     .arg(segno("u", d.posizione));
            continue;
        }
        // The answers in the order the test showed them, so that the letters below are the test's.
        const bool ordinate = !d.risposte.isEmpty() && DisponiRisposte(*q, d.risposte);
        // When the recorded order was restored, the correct answer becomes the recorded one. The
        // question belongs to the bank loaded above, so only this local copy changes.
        if (ordinate) q->RispostaCorretta = d.corretta;
        h += quesito(*q, d.posizione, *documento, brani);
        // This is read after the possible reordering, so it matches the letters printed above.
        const qint32 c = q->RispostaCorretta;
        h += QStringLiteral("<p style=\"-qt-block-indent:1;\">Risposta corretta (%1): <b>")
                 .arg(lettera(d.corretta)) +
             html(c >= 1 && c <= 5 ? q->VisualRisposta(c) : QString()) + QStringLiteral("</b></p>");
        // 0 means no answer, and equal to the recorded correct answer means right. Otherwise the
        // answer is wrong, and its text is shown only when the test's order was restored; without
        // it the letter refers to the shuffled order, and the note says so.
        const QString esito =
            d.data == 0 ? QStringLiteral("<span style=\"color:#806000;\">nessuna risposta</span>")
            : d.data == d.corretta
                ? QStringLiteral("<span style=\"color:#006000;\">%1, esatta</span>").arg(lettera(d.data))
                : QStringLiteral("<span style=\"color:#b00000;\">%1, errata</span>").arg(lettera(d.data)) +
                      (ordinate && d.data >= 1 && d.data <= 5
                           ? QStringLiteral(": ") + html(q->VisualRisposta(d.data))
                       : ordinate ? QString()
                                  : QStringLiteral(" (lettera del test: le risposte erano mescolate)"));
        h += QStringLiteral("<p style=\"-qt-block-indent:1;\">Risposta data: <b>") + esito +
             QStringLiteral("</b></p>");
        if (const QString spiegazione = VisualSpiegazione(*q); !spiegazione.isEmpty())
            h += QStringLiteral("<p style=\"-qt-block-indent:1;\"><i>Spiegazione:</i> ") + html(spiegazione) +
                 QStringLiteral("</p>");
    }
    documento->setHtml(h);
    documento->setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Revisione del test"));
    return documento;
}

void Stampa(const QTextDocument& documento, QPagedPaintDevice& dispositivo) {
    // Laid out for this device as one long page, then cut into pages between questions.
    const std::unique_ptr<QTextDocument> copia(documento.clone());
    copia->documentLayout()->setPaintDevice(&dispositivo);
    // Device pixels per millimetre: 12 mm are left above each page and 16 mm below for the footer.
    const qreal mm = dispositivo.logicalDpiY() / 25.4;
    const qreal sopra = 12 * mm, sotto = 16 * mm;
    const qreal larghezza = dispositivo.width(), corpo = dispositivo.height() - sopra - sotto;
    copia->setPageSize(QSizeF(larghezza, 2e7)); // one page for all: the layout breaks none
    QTextFrameFormat cornice = copia->rootFrame()->frameFormat();
    cornice.setLeftMargin(MarginePx(15)); // in the layout's 96-per-inch units, which it scales
    cornice.setRightMargin(MarginePx(15));
    cornice.setTopMargin(0);
    cornice.setBottomMargin(0);
    copia->rootFrame()->setFrameFormat(cornice);
    // The document's height is appended, so page i runs from inizi[i] to inizi[i+1], and n pages
    // are printed.
    QList<qreal> inizi = pagine(*copia, corpo);
    inizi << copia->documentLayout()->documentSize().height();

    QPainter p(&dispositivo);
    // When the painter cannot start on the device, nothing is drawn.
    if (!p.isActive()) return;
    QFont f = copia->defaultFont();
    f.setPointSizeF(8);
    const qsizetype n = inizi.size() - 1;
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0) dispositivo.newPage();
        p.save();
        const QRectF pagina(0, inizi[i], larghezza, inizi[i + 1] - inizi[i]);
        // This shifts the slice so that its top lands 12 mm below the page's top.
        p.translate(0, sopra - pagina.top());
        p.setClipRect(pagina);
        QAbstractTextDocumentLayout::PaintContext contesto;
        // Lines that only touch the page's edges are the pages' before and after: not drawn here,
        // not even hidden, so that the PDF's text holds each line once.
        contesto.clip = pagina.adjusted(0, 1, 0, -1);
        contesto.palette.setColor(QPalette::Text, Qt::black); // paper, whatever the screen's colours
        copia->documentLayout()->draw(&p, contesto);
        p.restore();
        // The footer font is 8 pt, resolved for the device, and the footer is right-aligned in a 7
        // mm band 12 mm above the bottom edge.
        p.setFont(QFont(f, &dispositivo));
        p.drawText(QRectF(0, dispositivo.height() - 12 * mm, larghezza - 4 * mm, 7 * mm),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Pagina %1 di %2").arg(i + 1).arg(n));
    }
}

bool ScriviPdf(const QTextDocument& documento, const QString& percorso, QString& errore) {
    // The PDF is written to memory first, so a failed render never touches the file on disk.
    QBuffer memoria;
    memoria.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&memoria);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // These 5 mm device margins surround Stampa's own 12/16 mm vertical space and 15 mm frame
        // margins.
        pdf.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        pdf.setTitle(documento.metaInformation(QTextDocument::DocumentTitle));
        pdf.setCreator(QStringLiteral("tormiquestquiz"));
        Stampa(documento, pdf);
    }
    // An empty buffer means nothing was drawn, for instance when the painter could not start.
    if (memoria.data().isEmpty()) {
        errore = QStringLiteral("il documento PDF non è stato prodotto");
        return false;
    }
    return SalvaFile(percorso, memoria.data(), errore);
}

} // namespace ModDocumentoStampa
