#include "modvisualfix.h"

namespace {
struct Sostituzione {
    const char16_t* cerca;
    const char16_t* metti;
};

// Order matters: "&amp;" comes after "&lt;" and "&gt;", so "&amp;lt;" stays "&lt;".
const Sostituzione Tabella[] = {
    {u"<br>", u"\r\n"},
    {u"&nbsp;", u" "},
    {u"&alpha;", u"alfa"},
    {u"&beta;", u"beta"},
    {u"&gamma;", u"gamma"},
    {u"&delta;", u"delta"},
    {u"&laquo;", u"\u00ab"},
    {u"&raquo;", u"\u00bb"},
    {u"&sect;", u"\u00a7"},
    {u"&szlig;", u"\u00df"},
    {u"&yen;", u"\u00a5"},
    {u"&times;", u"\u00d7"},
    {u"&divide;", u"\u00f7"},
    {u"&plusmn;", u"\u00b1"},
    {u"&deg;", u"\u00b0"},
    {u"&middot;", u"\u00b7"},
    {u"&sup1;", u"\u00b9"},
    {u"&sup2;", u"\u00b2"},
    {u"&sup3;", u"\u00b3"},
    {u"&gt;", u">"},
    {u"&lt;", u"<"},
    {u"&le;", u"<="},
    {u"&ge;", u">="},
    {u"&ne;", u"<>"},
    {u"&infin;", u"[infinito]"},
    {u"&amp;", u"&"},
    {u"&pound;", u"\u00a3"},
    {u"&pi;", u"[pi]"},
    {u"&euro;", u"\u20ac"},
    {u"&#36;", u"$"},
    {u"&#64;", u"@"},
    {u"&copy;", u"\u00a9"},
    {u"&rarr;", u"-->"},
    {u"&lambda;", u"[lambda]"},
    {u"&xi;", u"[xi]"},
    {u"&psi;", u"[psi]"},
    {u"\u201c", u"\""},
    {u"\u201d", u"\""},
};

// Every run of two or more spaces becomes one: the same result as replacing pairs until none is left.
QString collassaSpazi(const QString& testo) {
    QString r;
    r.reserve(testo.size());
    bool spazio = false;
    for (const QChar c : testo) {
        if (c == u' ' && spazio) continue;
        spazio = c == u' ';
        r += c;
    }
    return r;
}
} // namespace

namespace ModVisualFix {

QString VisualFix(const QString& testo, bool ConservaSpazi) {
    QString t = testo;
    t.replace(QStringLiteral("<u>"), QStringLiteral("<<"), Qt::CaseInsensitive);
    t.replace(QStringLiteral("</u>"), QStringLiteral(">>"), Qt::CaseInsensitive);
    if (!ConservaSpazi && t.contains(QLatin1String("  "))) t = collassaSpazi(t);
    t.replace(QChar(0x2026), QLatin1String("..."));
    // Most texts hold no markup at all: skip the table for them.
    if (!t.contains(u'<') && !t.contains(u'&') && !t.contains(QChar(0x201c)) && !t.contains(QChar(0x201d)))
        return t;
    for (const auto& s : Tabella)
        t.replace(QString::fromUtf16(s.cerca), QString::fromUtf16(s.metti), Qt::CaseInsensitive);
    return t;
}

QString ComeHtml(const QString& testo) {
    QString r;
    r.reserve(testo.size() + 16);
    qsizetype da = 0;
    for (;;) {
        const qsizetype apre = testo.indexOf(QLatin1String("<<"), da);
        const qsizetype chiude = apre < 0 ? -1 : testo.indexOf(QLatin1String(">>"), apre + 2);
        const qsizetype riga = apre < 0 ? -1 : testo.indexOf(u'\n', apre);
        // Only a closed pair with words between, on one line: "a << b" stays as written.
        if (apre < 0 || chiude < 0 || chiude == apre + 2 || (riga >= 0 && riga < chiude)) {
            r += testo.mid(da).toHtmlEscaped();
            break;
        }
        r += testo.mid(da, apre - da).toHtmlEscaped() + QLatin1String("<u>") +
             testo.mid(apre + 2, chiude - apre - 2).toHtmlEscaped() + QLatin1String("</u>");
        da = chiude + 2;
    }
    r.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    r.replace(u'\n', QLatin1String("<br>"));
    return r;
}

} // namespace ModVisualFix
