/*
 * Converts text between plain text, HTML and the bank's markup. InMarcatura passes the text one
 * code point at a time (a surrogate pair stays together) to aggiungi, which escapes markup
 * characters, keeps Windows-1252 characters and replaces the rest with a known entity, a
 * compatibility form, "-", "v" or "?". RiduciHtml first strips HTML to plain text, with underline
 * held as the control characters 1 and 2. It then runs each stretch between those marks through
 * InMarcatura and writes the marks back as "<u>" and "</u>", so the tags survive the escaping.
 * InHtml goes the other way for export, and DaMarcatura relies on ModVisualFix for the display
 * conversion.
 */
#include "import/marcatura.h"

#include "bank/modvisualfix.h"

#include <QHash>
#include <algorithm>

namespace Import {
namespace {
// Characters Windows-1252 lacks that the display writes back from an entity.
const QHash<char32_t, QString>& Entita() {
    // Built once on first use and consulted by aggiungi only after in1252 fails, so an entry
    // matters only for characters outside Windows-1252; every name here is also in InHtml's noti
    // list, which keeps these entities intact on export.
    static const QHash<char32_t, QString> t = {
        {U'\u03b1', "&alpha;"}, {U'\u03b2', "&beta;"}, {U'\u03b3', "&gamma;"},  {U'\u03b4', "&delta;"},
        {U'\u2264', "&le;"},    {U'\u2265', "&ge;"},   {U'\u2260', "&ne;"},     {U'\u221e', "&infin;"},
        {U'\u03c0', "&pi;"},    {U'\u2192', "&rarr;"}, {U'\u03bb', "&lambda;"}, {U'\u03be', "&xi;"},
        {U'\u03c8', "&psi;"},
    };
    return t;
}

// The characters of Windows-1252: Latin-1 but for 0x80-0x9F, where it puts typographic signs.
bool in1252(QStringView c) {
    // A surrogate pair (size 2) is never a Windows-1252 character, so supplementary characters go
    // on to the entity lookup.
    if (c.size() != 1) return false;
    const char16_t u = c[0].unicode();
    // Below 0x80 is ASCII and 0xA0-0xFF matches Latin-1; the C1 range 0x80-0x9F is rejected and
    // only the Unicode code points listed in extra are accepted besides.
    if (u < 0x80 || (u >= 0xa0 && u <= 0xff)) return true;
    static const char16_t extra[] = {0x20ac, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030,
                                     0x0160, 0x2039, 0x0152, 0x017d, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
                                     0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x017e, 0x0178};
    for (const char16_t e : extra)
        if (u == e) return true;
    return false;
}

// Appends one character, a single code unit or a surrogate pair, to r. Markup characters and
// whitespace are handled before the Windows-1252 test because "&", "<" and ">" are themselves in
// Windows-1252 and would otherwise pass through unescaped.
void aggiungi(QString& r, QStringView c) {
    if (c.size() == 1) {
        switch (c[0].unicode()) {
        case u'&':
            r += QLatin1String("&amp;");
            return;
        case u'<':
            r += QLatin1String("&lt;");
            return;
        case u'>':
            r += QLatin1String("&gt;");
            return;
        case u'\n':
            r += QLatin1String("<br>");
            return;
        // Dropping "\r" makes "\r\n" give a single "<br>".
        case u'\r':
            return;
        case u'\t':
        // Tabs and the no-break, figure and narrow no-break spaces all become one plain space.
        case 0xa0:
        case 0x2007:
        case 0x202f:
            r += u' ';
            return;
        case 0xad:
            return; // a soft hyphen only shows where a line was broken
        default:
            break;
        }
        // Any other ASCII control below 0x20 is dropped; printable ASCII is kept as is.
        if (c[0].unicode() < 0x80) {
            if (c[0].unicode() >= 0x20) r += c;
            return;
        }
    }
    if (in1252(c)) {
        r += c;
        return;
    }
    // The full code point is needed because Entita is keyed by char32_t.
    const char32_t u = c.size() == 2 ? QChar::surrogateToUcs4(c[0], c[1]) : c[0].unicode();
    const auto e = Entita().constFind(u);
    if (e != Entita().cend()) {
        r += *e;
        return;
    }
    // Ligatures, full-width letters, "−": their compatibility form, when that can be written.
    const QString forma = c.toString().normalized(QString::NormalizationForm_KC);
    // A character that NFKC leaves unchanged goes to the fallbacks, and so does a form that holds
    // any character outside Windows-1252, so a form is never written half as "?".
    if (forma != c && !forma.isEmpty() &&
        std::all_of(forma.cbegin(), forma.cend(), [](QChar f) { return in1252(QStringView(&f, 1)); })) {
        for (const QChar f : forma)
            aggiungi(r, QStringView(&f, 1));
        return;
    }
    // The minus sign and the two Unicode hyphens become an ASCII hyphen, the two check marks a
    // "v"; anything else is written as "?".
    if (u == U'\u2212' || u == U'\u2010' || u == U'\u2011')
        r += u'-';
    else if (u == U'\u2713' || u == U'\u2714')
        r += QLatin1String("v");
    else
        r += u'?';
}

// Index of the next ">" from da, or -1 when the tag never closes.
int fineTag(QStringView h, qsizetype da) {
    const qsizetype f = h.indexOf(u'>', da);
    return f < 0 ? -1 : int(f);
}

// Finds nome as a whole attribute: a match counts only at the start or after whitespace and only
// when "=" follows, so "data-src=" is passed over when looking for "src". For "img alt=x
// src='a.png'" the result is "a.png"; an unquoted value runs to whitespace or ">", a quote never
// closed runs to the tag's end, and a missing attribute or empty value gives an empty string.
QString valoreAttributo(QStringView tag, QLatin1String nome) {
    qsizetype i = tag.indexOf(nome, 0, Qt::CaseInsensitive);
    while (i >= 0) {
        qsizetype j = i + nome.size();
        while (j < tag.size() && tag[j].isSpace())
            ++j;
        if (j < tag.size() && tag[j] == u'=' && (i == 0 || tag[i - 1].isSpace())) {
            ++j;
            while (j < tag.size() && tag[j].isSpace())
                ++j;
            if (j >= tag.size()) return QString();
            const QChar q = tag[j];
            if (q == u'"' || q == u'\'') {
                const qsizetype k = tag.indexOf(q, j + 1);
                return tag.sliced(j + 1, (k < 0 ? tag.size() : k) - j - 1).toString();
            }
            qsizetype k = j;
            while (k < tag.size() && !tag[k].isSpace() && tag[k] != u'>')
                ++k;
            return tag.sliced(j, k - j).toString();
        }
        i = tag.indexOf(nome, i + 1, Qt::CaseInsensitive);
    }
    return QString();
}

// The named entities of HTML that Italian question texts use; numbers are read as such.
QString entita(QStringView nome) {
    // Resolves the name between "&" and ";". Named lookup is case-sensitive ("Agrave" and "agrave"
    // differ), and an unknown name gives an empty string, which tells RiduciHtml to keep the "&"
    // as text.
    static const QHash<QString, QString> t = {
        {"amp", "&"},         {"lt", "<"},          {"gt", ">"},          {"quot", "\""},
        {"apos", "'"},        {"nbsp", " "},        {"agrave", "\u00e0"}, {"egrave", "\u00e8"},
        {"eacute", "\u00e9"}, {"igrave", "\u00ec"}, {"ograve", "\u00f2"}, {"ugrave", "\u00f9"},
        {"Agrave", "\u00c0"}, {"Egrave", "\u00c8"}, {"Eacute", "\u00c9"}, {"Igrave", "\u00cc"},
        {"Ograve", "\u00d2"}, {"Ugrave", "\u00d9"}, {"laquo", "\u00ab"},  {"raquo", "\u00bb"},
        {"euro", "\u20ac"},   {"deg", "\u00b0"},    {"sect", "\u00a7"},   {"times", "\u00d7"},
        {"divide", "\u00f7"}, {"plusmn", "\u00b1"}, {"middot", "\u00b7"}, {"sup1", "\u00b9"},
        {"sup2", "\u00b2"},   {"sup3", "\u00b3"},   {"le", "\u2264"},     {"ge", "\u2265"},
        {"ne", "\u2260"},     {"infin", "\u221e"},  {"pi", "\u03c0"},     {"alpha", "\u03b1"},
        {"beta", "\u03b2"},   {"gamma", "\u03b3"},  {"delta", "\u03b4"},  {"lambda", "\u03bb"},
        {"xi", "\u03be"},     {"psi", "\u03c8"},    {"rarr", "\u2192"},   {"copy", "\u00a9"},
        {"pound", "\u00a3"},  {"yen", "\u00a5"},    {"szlig", "\u00df"},  {"hellip", "\u2026"},
        {"ldquo", "\u201c"},  {"rdquo", "\u201d"},  {"lsquo", "\u2018"},  {"rsquo", "\u2019"},
        {"ndash", "\u2013"},  {"mdash", "\u2014"},
    };
    // "#233" is read as decimal and "#x2264" as hex; zero, values past 0x10FFFF and the surrogate
    // range give an empty string.
    if (nome.startsWith(u'#')) {
        bool ok = false;
        const uint n = nome.size() > 1 && (nome[1] == u'x' || nome[1] == u'X') ? nome.mid(2).toUInt(&ok, 16)
                                                                               : nome.mid(1).toUInt(&ok, 10);
        if (!ok || n == 0 || n > 0x10ffff || (n >= 0xd800 && n < 0xe000)) return QString();
        const char32_t c = n;
        return QString::fromUcs4(&c, 1);
    }
    return t.value(nome.toString());
}
} // namespace

// The fast path returns the text unchanged when no character would need converting.
QString InMarcatura(QStringView testo) {
    // Plain printable ASCII without markup characters stays as it is.
    if (std::all_of(testo.cbegin(), testo.cend(), [](QChar c) {
            return c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'&' && c != u'<' && c != u'>';
        }))
        return testo.toString();
    QString r;
    r.reserve(testo.size() + 8);
    for (qsizetype i = 0; i < testo.size(); ++i) {
        // Only a well-formed surrogate pair is passed as two units; a lone surrogate goes alone.
        const qsizetype n =
            testo[i].isHighSurrogate() && i + 1 < testo.size() && testo[i + 1].isLowSurrogate() ? 2 : 1;
        aggiungi(r, testo.sliced(i, n));
        i += n - 1;
    }
    return r;
}

QString RiduciHtml(QStringView h, QString* immagine) {
    // spazio is true at the start and after any emitted space or line break, so a run of
    // whitespace collapses into one space and no space follows a line break.
    QString testo; // plain text so far, line breaks as "\n", underline marks as \x01 and \x02
    bool spazio = true;
    auto aCapo = [&] {
        while (testo.endsWith(u' '))
            testo.chop(1);
        testo += u'\n';
        spazio = true;
    };
    for (qsizetype i = 0; i < h.size();) {
        const QChar c = h[i];
        // A "<" not followed by a letter, "/" or "!" is ordinary text, as in "a < b", and
        // InMarcatura escapes it later.
        if (c == u'<' && i + 1 < h.size() && (h[i + 1].isLetter() || h[i + 1] == u'/' || h[i + 1] == u'!')) {
            // An unterminated comment swallows the rest of the input.
            if (h.sliced(i).startsWith(QLatin1String("<!--"))) {
                const qsizetype f = h.indexOf(QLatin1String("-->"), i + 4);
                i = f < 0 ? h.size() : f + 3;
                continue;
            }
            const int f = fineTag(h, i);
            if (f < 0) break; // a tag left open: what follows is not text
            const QStringView tag = h.sliced(i + 1, f - i - 1);
            const bool chiude = tag.startsWith(u'/');
            qsizetype k = chiude ? 1 : 0;
            // The tag name is the run of letters and digits after an optional "/", lowercased, so
            // "<BR/>", "<br />" and "</Br>" all give "br".
            while (k < tag.size() && tag[k].isLetterOrNumber())
                ++k;
            const QString nome = tag.sliced(chiude ? 1 : 0, k - (chiude ? 1 : 0)).toString().toLower();
            if (nome == QLatin1String("br")) {
                aCapo();
            } else if (nome == QLatin1String("p") || nome == QLatin1String("div") ||
                       nome == QLatin1String("li") || nome == QLatin1String("tr") ||
                       nome == QLatin1String("ul") || nome == QLatin1String("ol") ||
                       (nome.size() == 2 && nome[0] == u'h' && nome[1].isDigit())) {
                // Opening and closing block tags alike start a new line, but never at the very
                // start or right after a line break, so "<p>a</p><p>b</p>" gives "a\nb".
                if (!testo.isEmpty() && !testo.endsWith(u'\n')) aCapo();
            } else if (nome == QLatin1String("td") || nome == QLatin1String("th")) {
                // Table cells are kept apart by a single space.
                if (!spazio) testo += u' ';
                spazio = true;
            } else if (nome == QLatin1String("u")) {
                // These marks cannot come from the input itself, since input characters below 0x20
                // are dropped further down.
                testo += chiude ? QChar(2) : QChar(1);
            } else if (nome == QLatin1String("img") && immagine && immagine->isEmpty()) {
                *immagine = valoreAttributo(tag, QLatin1String("src"));
            } else if (nome == QLatin1String("script") || nome == QLatin1String("style")) {
                if (!chiude) {
                    // The contents of script and style are skipped; i is set to the closing tag so
                    // it is read next as an ignored tag, and without one the rest of the input is
                    // dropped.
                    const qsizetype e = h.indexOf(QStringLiteral("</") + nome, f, Qt::CaseInsensitive);
                    i = e < 0 ? h.size() : e;
                    continue;
                }
            }
            // Every tag not handled above is dropped without a trace.
            i = f + 1;
            continue;
        }
        if (c == u'&') {
            const qsizetype f = h.indexOf(u';', i + 1);
            // An entity is read only when ";" comes within 10 characters and the name is known;
            // otherwise the "&" falls through as a plain character, and a space from an entity
            // follows the same collapsing as other whitespace.
            if (f > i + 1 && f - i <= 10) {
                const QString e = entita(h.sliced(i + 1, f - i - 1));
                if (!e.isEmpty()) {
                    for (const QChar x : e) {
                        if (x == u' ' && spazio) continue;
                        testo += x;
                        spazio = x == u' ';
                    }
                    i = f + 1;
                    continue;
                }
            }
        }
        // Whitespace in the source, newlines included, is only a space; only tags make line
        // breaks.
        if (c.isSpace()) {
            if (!spazio) testo += u' ';
            spazio = true;
        } else if (c.unicode() >= 0x20) {
            testo += c;
            spazio = false;
        }
        ++i;
    }
    while (testo.endsWith(u' ') || testo.endsWith(u'\n'))
        testo.chop(1);
    while (testo.startsWith(u' ') || testo.startsWith(u'\n'))
        testo.remove(0, 1);
    QString r;
    qsizetype inizio = 0;
    // Running to i == size flushes the last stretch; for "a\x01b\x02" the result is "a", "<u>",
    // "b", "</u>", each stretch escaped on its own.
    for (qsizetype i = 0; i <= testo.size(); ++i) {
        if (i < testo.size() && testo[i] != QChar(1) && testo[i] != QChar(2)) continue;
        r += InMarcatura(QStringView(testo).sliced(inizio, i - inizio));
        if (i < testo.size()) r += testo[i] == QChar(1) ? QLatin1String("<u>") : QLatin1String("</u>");
        inizio = i + 1;
    }
    return r;
}

// Only "<u>", "</u>" and "<br>" pass through as tags; any other "<" or ">" is escaped. An entity
// is kept, lowercased, only when its name is in noti (at most 7 characters before ";"), so "&le;"
// stays and "&foo;" becomes "&amp;foo;".
QString InHtml(const QString& m) {
    static const QStringList noti = {"nbsp",   "alpha", "beta",  "gamma", "delta",  "laquo",  "raquo",
                                     "sect",   "szlig", "yen",   "times", "divide", "plusmn", "deg",
                                     "middot", "sup1",  "sup2",  "sup3",  "gt",     "lt",     "le",
                                     "ge",     "ne",    "infin", "amp",   "pound",  "pi",     "euro",
                                     "#36",    "#64",   "copy",  "rarr",  "lambda", "xi",     "psi"};
    QString r;
    r.reserve(m.size() + 16);
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m[i];
        if (c == u'<') {
            bool tag = false;
            for (const QLatin1String t : {QLatin1String("<u>"), QLatin1String("</u>"), QLatin1String("<br>")})
                if (QStringView(m).sliced(i).startsWith(t, Qt::CaseInsensitive)) {
                    r += t;
                    i += t.size() - 1;
                    tag = true;
                    break;
                }
            if (!tag) r += QLatin1String("&lt;");
        } else if (c == u'>') {
            r += QLatin1String("&gt;");
        } else if (c == u'&') {
            const qsizetype f = m.indexOf(u';', i + 1);
            const QString nome = f > i + 1 && f - i <= 8 ? m.mid(i + 1, f - i - 1).toLower() : QString();
            if (!nome.isEmpty() && noti.contains(nome)) {
                r += u'&' + nome + u';';
                i = f;
            } else {
                r += QLatin1String("&amp;");
            }
        } else {
            r += c;
        }
    }
    return r;
}

// The display conversion comes from ModVisualFix; Windows line ends are then reduced to "\n" and
// the edges trimmed.
QString DaMarcatura(const QString& marcatura) {
    QString t = ModVisualFix::VisualFix(marcatura, false);
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t.trimmed();
}

} // namespace Import
