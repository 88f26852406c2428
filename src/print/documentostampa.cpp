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

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

namespace {
const QLocale Italiano(QLocale::Italian, QLocale::Italy);

// A display text as rich text: characters escaped, its lines kept.
QString html(QString t) {
    t = t.toHtmlEscaped();
    t.replace(QLatin1String("\r\n"), QLatin1String("<br>")).replace(u'\n', QLatin1String("<br>"));
    return t;
}

// A text whose "<pre>" blocks keep their spaces and lines in a fixed-width font; `prima` goes at
// the start of the first paragraph (the question's number), `sopra` is the space above it in pixels.
QString conBlocchi(const QString& testo, const QString& prima, const QString& margine = QString(),
                   int sopra = 2) {
    QString r;
    QString paragrafo = prima;
    auto stile = [&] {
        const QString s =
            QStringLiteral(" style=\"margin-top:%1px; margin-bottom:2px;%2\"").arg(sopra).arg(margine);
        sopra = 2;
        return s;
    };
    auto chiudiParagrafo = [&] {
        if (!paragrafo.trimmed().isEmpty())
            r += QStringLiteral("<p") + stile() + u'>' + paragrafo + QStringLiteral("</p>");
        paragrafo.clear();
    };
    qsizetype da = 0;
    for (;;) {
        const qsizetype apre = testo.indexOf(QLatin1String("<pre>"), da, Qt::CaseInsensitive);
        if (apre < 0) {
            paragrafo += html(testo.mid(da).trimmed());
            break;
        }
        paragrafo += html(testo.mid(da, apre - da).trimmed());
        chiudiParagrafo();
        qsizetype chiude = testo.indexOf(QLatin1String("</pre>"), apre, Qt::CaseInsensitive);
        if (chiude < 0) chiude = testo.size();
        QString blocco = testo.mid(apre + 5, chiude - apre - 5);
        blocco.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        r += QStringLiteral("<pre") + stile().chopped(1) +
             QStringLiteral(" font-family:'DejaVu Sans Mono','Liberation Mono',monospace;\">") +
             blocco.toHtmlEscaped() + QStringLiteral("</pre>");
        da = qMin(chiude + 6, testo.size());
    }
    chiudiParagrafo();
    return r;
}

// The passage's table under its title; `prima` opens the title's line.
QString tabella(const QString& brano, const QString& prima) {
    const ModLayout::cTabella t = ModLayout::AnalizzaTabella(brano);
    const QString titolo = CVDelimitedStr(brano, QStringLiteral("<p>"), QStringLiteral("</p>"), false);
    QString r = QStringLiteral("<p style=\"margin-top:14px; margin-bottom:2px;\">") + prima +
                QStringLiteral("<i>") + html(titolo) + QStringLiteral("</i></p>");
    if (t.righe.isEmpty()) return r;
    r += QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" style=\"border-collapse:collapse;"
        " -qt-block-indent:1;\">");
    for (qsizetype i = 0; i < t.righe.size(); ++i) {
        r += QStringLiteral("<tr>");
        for (qsizetype c = 0; c < t.righe[i].size(); ++c) {
            QString cella = html(ModVisualFix::VisualFix(t.righe[i][c], false).trimmed());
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
    const QString relativo = QStringLiteral("img/dom%1.gif").arg(q.IDGazzetta);
    const QImage img(PercorsoProgramma(relativo));
    if (img.isNull())
        return QStringLiteral("<p style=\"-qt-block-indent:1;\"><i>[immagine non disponibile: %1]</i></p>")
            .arg(relativo.toHtmlEscaped());
    const QUrl nome(QStringLiteral("tq-immagine:") + relativo);
    documento.addResource(QTextDocument::ImageResource, nome, img);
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
    const bool conTabella = brano.contains(QLatin1String("</table>"), Qt::CaseInsensitive);
    const QString numeroHtml = QStringLiteral("<b>%1.</b> ").arg(numero);
    if (conTabella) {
        r += tabella(brano, numeroHtml);
    } else if (!brano.trimmed().isEmpty()) {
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
    const bool preformattato = q.VisualDescrizione().contains(QLatin1String("</pre>"), Qt::CaseInsensitive);
    const QString testo = preformattato ? q.VisualDescrizioneSaveSpaces() : q.VisualDescrizione();
    const bool numerato = !conTabella && brano.trimmed().isEmpty();
    r += conBlocchi(testo, numerato ? numeroHtml : QString(), QString(), numerato ? 14 : 4);
    if (!q.TestoVuoto(cQuesito::CampoImmagine)) r += immagine(q, documento);
    return r;
}

QString risposte(const cQuesito& q) {
    QString r;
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
    return n >= 1 && n <= 5 ? QString(QChar(u'A' + n - 1)) : QStringLiteral("?");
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
    // The key on a page of its own, so that the questions can be handed out without it.
    h += QStringLiteral(
             "<p style=\"page-break-before: always;\"><b><span style=\"font-size:13pt;\">Chiave delle "
             "risposte</span></b></p><p>") +
         html(intestazione.concorso) + QStringLiteral(" - ") + html(intestazione.argomento) +
         QStringLiteral("</p><table border=\"1\" cellspacing=\"0\" cellpadding=\"5\" width=\"95%\">");
    constexpr int Colonne = 6;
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
    if (t.quesiti > 0)
        h += QStringLiteral(" (%1%)").arg(Italiano.toString(100.0 * t.esatte / t.quesiti, 'f', 0));
    h += QStringLiteral(".</p>");
    if (t.punteggio)
        h += QStringLiteral("<p>Punteggio: <b>%1</b>%2</p>")
                 .arg(Italiano.toString(*t.punteggio, 'f', 2),
                      t.superato
                          ? (*t.superato ? QStringLiteral(" - superato") : QStringLiteral(" - non superato"))
                          : QString());
    if (!t.fine.isValid()) h += QStringLiteral("<p><i>Il test è stato interrotto.</i></p>");
    h += QStringLiteral("<hr>");
    QHash<QString, int> brani;
    for (const cStoria::cQuesito& d : storia.Quesiti(idTest)) {
        const auto q = perChiave.value(d.chiave);
        if (!q) {
            h += QStringLiteral(
                     "<p style=\"margin-top:14px;\"><b>%1.</b> <i>Il quesito (codice %2) non è più nella "
                     "banca dati.</i></p>")
                     .arg(d.posizione)
                     .arg(d.codice);
            continue;
        }
        // The answers in the order the test showed them, so that the letters below are the test's.
        const bool ordinate = !d.risposte.isEmpty() && DisponiRisposte(*q, d.risposte);
        if (ordinate) q->RispostaCorretta = d.corretta;
        h += quesito(*q, d.posizione, *documento, brani);
        const qint32 c = q->RispostaCorretta;
        h += QStringLiteral("<p style=\"-qt-block-indent:1;\">Risposta corretta (%1): <b>")
                 .arg(lettera(d.corretta)) +
             html(c >= 1 && c <= 5 ? q->VisualRisposta(c) : QString()) + QStringLiteral("</b></p>");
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
    documento.print(&dispositivo);
}

bool ScriviPdf(const QTextDocument& documento, const QString& percorso, QString& errore) {
    QBuffer memoria;
    memoria.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&memoria);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        pdf.setTitle(documento.metaInformation(QTextDocument::DocumentTitle));
        pdf.setCreator(QStringLiteral("tormiquestquiz"));
        Stampa(documento, pdf);
    }
    if (memoria.data().isEmpty()) {
        errore = QStringLiteral("il documento PDF non è stato prodotto");
        return false;
    }
    return SalvaFile(percorso, memoria.data(), errore);
}

} // namespace ModDocumentoStampa
