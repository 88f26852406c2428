#include "vistaquesito.h"

#include "bank/cquesito.h"
#include "bank/modvisualfix.h"
#include "bank/spiegazione.h"
#include "common/cartella.h"
#include "session/layout.h"
#include "state/cvglobal.h"

#include <QImage>
#include <QTextDocument>
#include <QUrl>

namespace ModVistaQuesito {

namespace {
QString senzaPre(QString t) {
    return t.remove(QStringLiteral("<pre>"), Qt::CaseInsensitive)
        .remove(QStringLiteral("</pre>"), Qt::CaseInsensitive);
}

bool haTabella(const QString& brano) {
    return brano.contains(QLatin1String("</table>"), Qt::CaseInsensitive);
}

QString tabella(const QString& brano) {
    const ModLayout::cTabella t = ModLayout::AnalizzaTabella(brano);
    if (t.righe.isEmpty()) return QString();
    QString h = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">");
    const qsizetype colonne = t.righe.first().size();
    for (qsizetype r = 0; r < t.righe.size(); ++r) {
        h += QStringLiteral("<tr>");
        for (qsizetype c = 0; c < colonne; ++c) {
            const QString cella =
                c < t.righe[r].size() ? Testo(ModVisualFix::VisualFix(t.righe[r][c], false)) : QString();
            const bool grassetto = r == 0 || c == 0;
            h += QStringLiteral("<td align=\"%1\">%2%3%4</td>")
                     .arg(c == 0 ? QStringLiteral("left") : QStringLiteral("center"),
                          grassetto ? QStringLiteral("<b>") : QString(), cella,
                          grassetto ? QStringLiteral("</b>") : QString());
        }
        h += QStringLiteral("</tr>");
    }
    return h + QStringLiteral("</table>");
}
} // namespace

QString Testo(const QString& testo) {
    return ModVisualFix::ComeHtml(testo);
}

QString TestoRisposta(const cQuesito& q, qint32 lettera, bool* monospazio) {
    const QString t = q.VisualRisposta(lettera);
    const bool pre = t.contains(QLatin1String("<pre>"), Qt::CaseInsensitive);
    if (monospazio) *monospazio = pre;
    return pre ? senzaPre(t) : t;
}

QString Domanda(const cQuesito& q, QTextDocument* documento, bool conBrano) {
    QString h;
    const QString descrizione = q.VisualDescrizione();
    const QString brano = q.VisualBrano();
    if (descrizione.contains(QLatin1String("</pre>"), Qt::CaseInsensitive)) {
        h += QStringLiteral("<pre>") + senzaPre(q.VisualDescrizioneSaveSpaces()).toHtmlEscaped() +
             QStringLiteral("</pre>");
    } else if (haTabella(brano)) {
        // As the test window: the passage's heading, the table, then the question under it.
        h += QStringLiteral("<p><b>") +
             Testo(CVDelimitedStr(brano, QStringLiteral("<p>"), QStringLiteral("</p>"), false)) +
             QStringLiteral("</b></p>") + tabella(brano);
        h += QStringLiteral("<p><b>") + Testo(descrizione) + QStringLiteral("</b></p>");
    } else {
        h += QStringLiteral("<p><b>") + Testo(descrizione) + QStringLiteral("</b></p>");
    }
    if (conBrano && !haTabella(brano) && !q.TestoVuoto(cQuesito::CampoBrano))
        h += QStringLiteral("<h4>Brano</h4><p>") + Testo(brano) + QStringLiteral("</p>");
    if (!q.TestoVuoto(cQuesito::CampoImmagine)) {
        const QImage immagine(PercorsoProgramma(QStringLiteral("img/dom%1.gif").arg(q.IDGazzetta)));
        if (immagine.isNull() || !documento) {
            h += QStringLiteral("<p><i>L'immagine del quesito non è disponibile.</i></p>");
        } else {
            const QUrl nome(QStringLiteral("tq-immagine-%1").arg(q.IDGazzetta));
            documento->addResource(QTextDocument::ImageResource, nome, immagine);
            h += QStringLiteral("<p><img src=\"%1\" alt=\"Immagine del quesito\"></p>").arg(nome.toString());
        }
    }
    return h;
}

QString Spiegazione(const cQuesito& q) {
    QString h;
    if (const QString spiegazione = VisualSpiegazione(q); !spiegazione.isEmpty())
        h += QStringLiteral("<h4>Spiegazione</h4><p>") + Testo(spiegazione) + QStringLiteral("</p>");
    if (!q.TestoVuoto(cQuesito::CampoBrano) && !haTabella(q.VisualBrano()))
        h += QStringLiteral("<h4>Brano</h4><p>") + Testo(q.VisualBrano()) + QStringLiteral("</p>");
    return h;
}

} // namespace ModVistaQuesito
