/*
 * Reads and writes question banks in the Aiken, GIFT and Moodle XML formats, and writes CSV. The
 * Sembra functions look at the start of a file to recognise its format. The Leggi readers turn
 * each multiple-choice question into a QuesitoLetto with its texts in the bank's markup, append it
 * to the Lettura and set the key convention to Chiave::Colonna; the GIFT and Moodle readers count
 * questions of other types and report them through fine. The Scrivi writers go the other way,
 * through DaMarcatura for plain text and InHtml for HTML. Answer numbers are 1-based throughout.
 */
#include "import/piattaforme.h"

#include "import/marcatura.h"
#include "import/tabella.h"

#include "common/csv.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace Import {
namespace {
using RE = QRegularExpression;

// Turns a 1-based answer number into its letter: 1 gives "A", 3 gives "C".
QString lettera(int n) {
    return QString(QChar(u'A' + n - 1));
}

// A key is usable only when esatta names one of the answers; 0 means no key.
bool chiaveValida(const QuesitoLetto& q) {
    return q.esatta >= 1 && q.esatta <= q.risposte.size();
}

// Aiken and GIFT give each answer a single line, so line breaks inside an answer become spaces.
QString inUnaRiga(const QString& marcatura) {
    return DaMarcatura(marcatura).replace(u'\n', u' ');
}

// ---- Aiken: the question on its lines, "A) ..." answers, "ANSWER: B".
const RE& reRispostaAiken() {
    // An answer line is a capital letter, "." or ")", at least one space and the text, as in "B)
    // Roma"; capture 2 holds the text.
    static const RE r(QStringLiteral("^([A-Z])[.)]\\s+(.*)$"));
    return r;
}
const RE& reChiaveAiken() {
    // The key line must hold nothing but "ANSWER", a colon and one letter, spaces allowed around
    // them.
    static const RE r(QStringLiteral("^ANSWER\\s*:\\s*([A-Z])\\s*$"), RE::CaseInsensitiveOption);
    return r;
}

// ---- GIFT: special characters are escaped with a backslash.
QString escGift(const QString& t) {
    QString r;
    for (const QChar c : t) {
        if (QStringLiteral("~=#{}:\\").contains(c)) r += u'\\';
        if (c == u'\n')
            r += QLatin1String("\\n");
        else
            r += c;
    }
    return r;
}

// Reverses escGift: "\n" gives a newline and any other escaped character is kept as itself; a
// backslash at the very end stays.
QString unescGift(QStringView t) {
    QString r;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'\\' && i + 1 < t.size()) {
            ++i;
            r += t[i] == u'n' ? QChar(u'\n') : t[i];
        } else {
            r += t[i];
        }
    }
    return r;
}

// The position of the first unescaped character of `quali` from `da`, or -1.
qsizetype trova(QStringView t, qsizetype da, QStringView quali) {
    for (qsizetype i = da; i < t.size(); ++i) {
        if (t[i] == u'\\') {
            ++i;
            continue;
        }
        if (quali.contains(t[i])) return i;
    }
    return -1;
}

// Strips the platform's context prefixes and "top/", so "$course$/top/Diritto" gives "Diritto"; a
// bare "top" or a context still starting with "$" gives an empty string, which callers replace
// with the default topic.
QString categoria(QString c) {
    c = c.trimmed();
    for (const char* p : {"$course$/", "$cat1$/", "$system$/", "$module$/"})
        if (c.startsWith(QLatin1String(p))) c = c.mid(qstrlen(p));
    if (c.startsWith(QLatin1String("top/"))) c = c.mid(4);
    if (c == QLatin1String("top") || c.startsWith(u'$')) return QString();
    return c.trimmed();
}

// Texts marked "[html]" are reduced from HTML; all others are taken as plain text and escaped.
QString testoGift(const QString& t, bool html) {
    return html ? RiduciHtml(t) : InMarcatura(t.trimmed());
}

// Parses one blank-line-separated GIFT block. A numeric title such as "::12::" gives the question
// number 12, and any other title is dropped. Text after the closing brace is added after " _____
// ", so "La capitale è {=Roma ~Milano} d'Italia." reads "La capitale è _____ d'Italia.".
void giftDomanda(const QString& blocco, const QString& argomento, int riga, Lettura& l, int& altri) {
    QString b = blocco.trimmed();
    QString titolo;
    if (b.startsWith(QLatin1String("::"))) {
        const qsizetype f = b.indexOf(QLatin1String("::"), 2);
        if (f > 0) {
            titolo = unescGift(QStringView(b).sliced(2, f - 2)).trimmed();
            b = b.mid(f + 2).trimmed();
        }
    }
    bool html = false;
    // Any of the four format tags is removed from the text, but only "[html]" changes how texts
    // are read.
    static const RE formato(QStringLiteral("^\\[(html|moodle|plain|markdown)\\]"), RE::CaseInsensitiveOption);
    if (const auto m = formato.match(b); m.hasMatch()) {
        html = m.captured(1).compare(QLatin1String("html"), Qt::CaseInsensitive) == 0;
        b = b.mid(m.capturedLength()).trimmed();
    }
    const qsizetype a = trova(b, 0, u"{");
    const qsizetype c = a < 0 ? -1 : trova(b, a + 1, u"}");
    // Without an unescaped "{" and a later unescaped "}" the block is not a question.
    if (a < 0 || c < 0) {
        ++altri; // a description, not a question
        return;
    }
    QStringView corpo = QStringView(b).sliced(a + 1, c - a - 1);
    QuesitoLetto q;
    q.argomento = argomento;
    q.dove = QStringLiteral("riga %1").arg(riga);
    // "####" starts the general feedback: the question's explanation.
    for (qsizetype g = trova(corpo, 0, u"#"); g >= 0; g = trova(corpo, g + 1, u"#"))
        if (corpo.sliced(g).startsWith(QLatin1String("####"))) {
            q.spiegazione = testoGift(unescGift(corpo.sliced(g + 4)).trimmed(), html);
            corpo = corpo.left(g);
            break;
        }
    bool ok = false;
    const int n = titolo.toInt(&ok);
    if (ok && n > 0) {
        q.numero = titolo;
        q.numeroUfficiale = n;
    }
    QString domanda = unescGift(QStringView(b).left(a)).trimmed();
    const QString dopo = unescGift(QStringView(b).mid(c + 1)).trimmed();
    if (!dopo.isEmpty()) domanda += QStringLiteral(" _____ ") + dopo;
    q.testo = testoGift(domanda, html);
    // Answers start at an unescaped "=" or "~"; only a list with wrong answers is multiple choice.
    bool sbagliate = false;
    QVector<int> esatte;
    qsizetype i = trova(corpo, 0, u"=~");
    // No answer marker, or "->" as used by matching questions, means another question type.
    if (i < 0 || corpo.contains(QLatin1String("->"))) {
        ++altri;
        return;
    }
    // Each answer runs from its marker to the next unescaped "=" or "~". A "%n%" weight overrides
    // the marker, so "~%100%Roma" is right and "=%50%Roma" is wrong; answer feedback after an
    // unescaped "#" is dropped.
    while (i >= 0) {
        const qsizetype j = trova(corpo, i + 1, u"=~");
        QStringView r = corpo.sliced(i + 1, (j < 0 ? corpo.size() : j) - i - 1);
        bool giusta = corpo[i] == u'=';
        static const RE peso(QStringLiteral("^\\s*%(-?[0-9.]+)%"));
        const QString rs = r.toString();
        if (const auto m = peso.match(rs); m.hasMatch()) {
            giusta = m.captured(1).toDouble() >= 100;
            r = r.mid(m.capturedLength());
        }
        const qsizetype f = trova(r, 0, u"#");
        if (f >= 0) r = r.left(f);
        sbagliate = sbagliate || !giusta;
        // The 1-based number this answer will have once appended.
        if (giusta) esatte << int(q.risposte.size()) + 1;
        q.risposte << testoGift(unescGift(r).trimmed(), html);
        i = j;
    }
    // When every answer is right (e.g. "{=Roma =roma}") the question is a short answer, not a
    // choice.
    if (!sbagliate) {
        ++altri; // short answer
        return;
    }
    SegnaEsatte(q, esatte);
    l.quesiti << q;
}

// ---- Moodle XML.
struct TestoXml {
    QString testo;
    QString formato;
    QHash<QString, QByteArray> file;
};

// Reads <text> and <file> inside the current element, up to its end.
TestoXml testoMoodle(QXmlStreamReader& x) {
    TestoXml t;
    t.formato = x.attributes().value(QLatin1String("format")).toString();
    while (x.readNextStartElement()) {
        if (x.name() == QLatin1String("text")) {
            t.testo = x.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (x.name() == QLatin1String("file")) {
            const QString nome = x.attributes().value(QLatin1String("name")).toString();
            t.file.insert(nome, QByteArray::fromBase64(x.readElementText().toLatin1()));
        } else {
            x.skipCurrentElement();
        }
    }
    return t;
}

// plain_text and markdown are escaped as plain text, markdown unrendered. moodle_auto_format is
// escaped as HTML with its newlines turned into "<br>", so RiduciHtml keeps the line breaks; any
// other format, html or none, is read as HTML.
QString daMoodle(const TestoXml& t, QString* immagine) {
    if (t.formato == QLatin1String("plain_text") || t.formato == QLatin1String("markdown"))
        return InMarcatura(t.testo.trimmed());
    if (t.formato == QLatin1String("moodle_auto_format")) {
        QString h = t.testo.toHtmlEscaped();
        return RiduciHtml(h.replace(u'\n', QLatin1String("<br>")), immagine);
    }
    return RiduciHtml(t.testo, immagine);
}

// A data address is decoded only in its base64 form. Otherwise the "@@PLUGINFILE@@/" prefix is
// removed and percent-escapes are decoded, so "@@PLUGINFILE@@/foto%201.png" looks up "foto 1.png".
// A name not found falls back to the only file when exactly one is attached, else the result is
// empty.
QByteArray immagineMoodle(const QString& src, const QHash<QString, QByteArray>& file) {
    if (src.startsWith(QLatin1String("data:"))) {
        const qsizetype v = src.indexOf(u',');
        if (v > 0 && src.left(v).endsWith(QLatin1String(";base64")))
            return QByteArray::fromBase64(src.mid(v + 1).toLatin1());
        return QByteArray();
    }
    QString nome = src;
    if (nome.startsWith(QLatin1String("@@PLUGINFILE@@/"))) nome = nome.mid(15);
    nome = QUrl::fromPercentEncoding(nome.toUtf8());
    return file.value(nome, file.size() == 1 ? file.cbegin().value() : QByteArray());
}

void scriviTestoMoodle(QXmlStreamWriter& w, const char* elemento, const QString& html,
                       const QByteArray& immagine = {}, const QString& nomeImmagine = {}) {
    w.writeStartElement(QLatin1String(elemento));
    w.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
    QString h = InHtml(html);
    if (!immagine.isEmpty())
        h += QStringLiteral("<br><img src=\"@@PLUGINFILE@@/%1\" alt=\"\">").arg(nomeImmagine);
    w.writeTextElement(QStringLiteral("text"), h);
    if (!immagine.isEmpty()) {
        w.writeStartElement(QStringLiteral("file"));
        w.writeAttribute(QStringLiteral("name"), nomeImmagine);
        w.writeAttribute(QStringLiteral("path"), QStringLiteral("/"));
        w.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
        w.writeCharacters(QString::fromLatin1(immagine.toBase64()));
        w.writeEndElement();
    }
    w.writeEndElement();
}

// The extension is chosen from the picture's leading bytes; anything unrecognised gets "bin".
QString estensioneImmagine(const QByteArray& b) {
    if (b.startsWith("GIF8")) return QStringLiteral("gif");
    if (b.startsWith("\x89PNG")) return QStringLiteral("png");
    if (b.startsWith("\xFF\xD8")) return QStringLiteral("jpg");
    return QStringLiteral("bin");
}

// What a platform reader says at its end: the questions of other types it left, or that it found none.
bool fine(Lettura& l, qsizetype prima, int altri, const QString& dove, QString& errore) {
    l.chiave = Chiave::Colonna;
    if (altri > 0) l.avvisi << QStringLiteral("%1 domande non a scelta multipla ignorate").arg(altri);
    if (l.quesiti.size() == prima) {
        errore = QStringLiteral("nessuna domanda a scelta multipla ") + dove;
        return false;
    }
    return true;
}

QString riga(int n) {
    return QStringLiteral("riga %1").arg(n);
}
} // namespace

// Both an ANSWER line and an answer line must appear somewhere in the sample.
bool SembraAiken(const QByteArray& inizio) {
    static const RE r(QStringLiteral("(^|\\n)ANSWER\\s*:\\s*[A-Z]\\s*(\\r?\\n|$)"));
    static const RE a(QStringLiteral("(^|\\n)[A-Z][.)]\\s+\\S"));
    const QString t = DecodificaTesto(inizio);
    return r.match(t).hasMatch() && a.match(t).hasMatch();
}

// A line starting with a "::title::" or "$CATEGORY:", or braces holding "~" or "=", mark GIFT; a
// sample that starts with "<" is refused so that XML or HTML is not taken for GIFT.
bool SembraGift(const QByteArray& inizio) {
    static const RE r(QStringLiteral("(^|\\n)\\s*(::[^\\n]*::|\\$CATEGORY:)|\\{[^{}]*[~=][^{}]*\\}"));
    const QString t = DecodificaTesto(inizio);
    return !t.trimmed().startsWith(u'<') && r.match(t).hasMatch();
}

// Leading whitespace and the three-byte mark are removed first; the sample must then start like
// XML, a quiz element or a comment, and contain "<quiz" somewhere.
bool SembraMoodle(const QByteArray& inizio) {
    QByteArray t = inizio.trimmed();
    if (t.startsWith("\xEF\xBB\xBF")) t = t.mid(3).trimmed();
    return (t.startsWith("<?xml") || t.startsWith("<quiz") || t.startsWith("<!--")) && t.contains("<quiz");
}

// Collects question lines until the first answer line, then answers, with any other line
// continuing the last answer. An answer line counts only when its letter is the next one expected
// (A, then B) and some question text came first, so a question whose first line reads "A. ..."
// stays question text. The ANSWER line or, once answers have begun, a blank line closes the
// question; a block without answers still becomes a question.
bool LeggiAiken(const QByteArray& byte, const QString& argomento, Lettura& l, QString& errore) {
    const QString t = DecodificaTesto(byte);
    const auto righe = QStringView(t).split(u'\n');
    QuesitoLetto q;
    QStringList domanda;
    bool inRisposte = false;
    int trovate = 0;
    auto chiudi = [&] {
        if (domanda.isEmpty() && q.risposte.isEmpty()) return;
        q.testo = InMarcatura(domanda.join(u'\n'));
        q.argomento = argomento;
        l.quesiti << q;
        ++trovate;
        q = QuesitoLetto();
        domanda.clear();
        inRisposte = false;
    };
    for (int i = 0; i < righe.size(); ++i) {
        QString r = righe[i].toString();
        if (r.endsWith(u'\r')) r.chop(1);
        r = r.trimmed();
        if (r.isEmpty()) {
            if (inRisposte) chiudi(); // a question without its ANSWER line ends at a blank line
            continue;
        }
        if (const auto m = reChiaveAiken().match(r); m.hasMatch()) {
            // The letter becomes a 1-based number: "C" gives 3.
            q.esatta = m.captured(1)[0].unicode() - u'A' + 1;
            chiudi();
            continue;
        }
        if (const auto m = reRispostaAiken().match(r);
            m.hasMatch() && (!domanda.isEmpty() || inRisposte) &&
            m.captured(1)[0].unicode() - u'A' == q.risposte.size()) {
            q.risposte << InMarcatura(m.captured(2).trimmed());
            inRisposte = true;
            continue;
        }
        if (inRisposte) {
            // inRisposte is set only after an answer is appended, so back() always exists here;
            // the continuation is joined with a space.
            q.risposte.back() += QLatin1String(" ") + InMarcatura(r);
            continue;
        }
        // The location is the 1-based line where the question's text begins.
        if (domanda.isEmpty()) q.dove = QStringLiteral("riga %1").arg(i + 1);
        domanda << r;
    }
    chiudi();
    l.chiave = Chiave::Colonna;
    if (trovate == 0) {
        errore = QStringLiteral("nessuna domanda nel formato Aiken");
        return false;
    }
    return true;
}

// Splits the text into blocks at blank lines, but graffe counts unescaped braces across lines, so
// a blank line, a "//" comment or a "$CATEGORY:" line inside an answer list does not end the
// block. A category line closes the pending block first and then sets the topic for the blocks
// that follow, falling back to argomento when categoria gives nothing.
bool LeggiGift(const QByteArray& byte, const QString& argomento, Lettura& l, QString& errore) {
    const QString t = DecodificaTesto(byte);
    const auto righe = QStringView(t).split(u'\n');
    QString corrente = argomento, blocco;
    int inizio = 0, altri = 0, graffe = 0;
    const qsizetype prima = l.quesiti.size();
    auto chiudi = [&] {
        if (!blocco.trimmed().isEmpty()) giftDomanda(blocco, corrente, inizio, l, altri);
        blocco.clear();
    };
    for (int i = 0; i < righe.size(); ++i) {
        QString r = righe[i].toString();
        if (r.endsWith(u'\r')) r.chop(1);
        const QString s = r.trimmed();
        if (graffe == 0 && s.startsWith(QLatin1String("//"))) continue;
        if (graffe == 0 && s.isEmpty()) {
            chiudi();
            continue;
        }
        if (graffe == 0 && s.startsWith(QLatin1String("$CATEGORY:"))) {
            chiudi();
            const QString c = categoria(s.mid(10));
            corrente = c.isEmpty() ? argomento : c;
            continue;
        }
        // inizio is the 1-based line where the block starts, used as its location.
        if (blocco.isEmpty()) inizio = i + 1;
        blocco += r + u'\n';
        // A backslash skips the next character, and a stray "}" never takes the count below zero.
        for (qsizetype k = 0; k < r.size(); ++k) {
            if (r[k] == u'\\')
                ++k;
            else if (r[k] == u'{')
                ++graffe;
            else if (r[k] == u'}' && graffe > 0)
                --graffe;
        }
    }
    chiudi();
    return fine(l, prima, altri, QStringLiteral("nel formato GIFT"), errore);
}

// The root must be <quiz>. Category questions set the topic for those that follow, types other
// than multichoice are counted and skipped, and each multichoice question is read from its
// children; its location is the line of its <question> tag. When the XML breaks, the questions
// read before the error stay in l but false is returned.
bool LeggiMoodle(const QByteArray& byte, const QString& argomento, Lettura& l, QString& errore) {
    QXmlStreamReader x(byte);
    QString corrente = argomento;
    int altri = 0;
    const qsizetype prima = l.quesiti.size();
    if (!x.readNextStartElement() || x.name() != QLatin1String("quiz")) {
        errore = QStringLiteral("il file non è un quiz Moodle XML (manca <quiz>)");
        return false;
    }
    while (x.readNextStartElement()) {
        if (x.name() != QLatin1String("question")) {
            x.skipCurrentElement();
            continue;
        }
        const QString tipo = x.attributes().value(QLatin1String("type")).toString();
        const int dove = int(x.lineNumber());
        if (tipo == QLatin1String("category")) {
            // This loop consumes the category question's children up to its end tag.
            while (x.readNextStartElement()) {
                if (x.name() == QLatin1String("category")) {
                    const QString c = categoria(testoMoodle(x).testo);
                    corrente = c.isEmpty() ? argomento : c;
                } else {
                    x.skipCurrentElement();
                }
            }
            continue;
        }
        if (tipo != QLatin1String("multichoice")) {
            ++altri;
            x.skipCurrentElement();
            continue;
        }
        QuesitoLetto q;
        q.argomento = corrente;
        q.dove = riga(dove);
        QVector<int> esatte;
        while (x.readNextStartElement()) {
            const auto nome = x.name();
            if (nome == QLatin1String("name")) {
                const QString n = testoMoodle(x).testo.trimmed();
                bool ok = false;
                const int v = n.toInt(&ok);
                if (ok && v > 0) {
                    q.numero = n;
                    q.numeroUfficiale = v;
                }
            } else if (nome == QLatin1String("questiontext")) {
                const TestoXml t = testoMoodle(x);
                QString src;
                q.testo = daMoodle(t, &src);
                if (!src.isEmpty()) q.immagine = immagineMoodle(src, t.file);
            } else if (nome == QLatin1String("generalfeedback")) {
                q.spiegazione = daMoodle(testoMoodle(x), nullptr);
            } else if (nome == QLatin1String("answer")) {
                // An answer is right when its fraction is at least 99.99, so values such as
                // "99.99999" count and partial credit such as "50" counts as wrong.
                const double frazione = x.attributes().value(QLatin1String("fraction")).toDouble();
                const TestoXml t = testoMoodle(x);
                q.risposte << daMoodle(t, nullptr);
                if (frazione >= 99.99) esatte << int(q.risposte.size());
            } else {
                x.skipCurrentElement();
            }
        }
        SegnaEsatte(q, esatte);
        l.quesiti << q;
    }
    if (x.hasError()) {
        errore = QStringLiteral("XML non valido alla riga %1, colonna %2")
                     .arg(x.lineNumber())
                     .arg(x.columnNumber());
        return false;
    }
    return fine(l, prima, altri, QStringLiteral("nel file Moodle XML"), errore);
}

// Questions without a usable key are skipped; the question text keeps its line breaks, each answer
// is flattened to one line, and a blank line follows each ANSWER line.
QByteArray ScriviAiken(const QVector<QuesitoLetto>& quesiti) {
    QString r;
    for (const QuesitoLetto& q : quesiti) {
        if (!chiaveValida(q)) continue;
        r += DaMarcatura(q.testo) + u'\n';
        for (int i = 0; i < q.risposte.size(); ++i)
            r += lettera(i + 1) + QLatin1String(") ") + inUnaRiga(q.risposte[i]) + u'\n';
        r += QLatin1String("ANSWER: ") + lettera(q.esatta) + QLatin1String("\n\n");
    }
    return r.toUtf8();
}

// A "$CATEGORY:" line is written before the first question and whenever the topic changes, with
// the prefix categoria strips on reading. Exactly one answer, the one at esatta, gets "=", and
// questions without a usable key are skipped.
QByteArray ScriviGift(const QVector<QuesitoLetto>& quesiti) {
    QString r;
    QString argomento;
    bool primo = true;
    for (const QuesitoLetto& q : quesiti) {
        if (!chiaveValida(q)) continue;
        if (primo || q.argomento != argomento) {
            r += QLatin1String("$CATEGORY: $course$/top/") + QString(q.argomento).replace(u'\n', u' ') +
                 QLatin1String("\n\n");
            argomento = q.argomento;
            primo = false;
        }
        if (q.numeroUfficiale > 0)
            r += QLatin1String("::") + QString::number(q.numeroUfficiale) + QLatin1String("::");
        r += escGift(DaMarcatura(q.testo)) + QLatin1String(" {\n");
        for (int i = 0; i < q.risposte.size(); ++i)
            r += (i + 1 == q.esatta ? QLatin1String("\t=") : QLatin1String("\t~")) +
                 escGift(inUnaRiga(q.risposte[i])) + u'\n';
        if (!q.spiegazione.isEmpty())
            r += QLatin1String("\t####") + escGift(DaMarcatura(q.spiegazione)) + u'\n';
        r += QLatin1String("}\n\n");
    }
    return r.toUtf8();
}

// Unlike the Aiken and GIFT writers this one does not skip questions without a usable key; every
// answer of such a question gets fraction 0. The name is the official number or else the first 40
// characters of the text.
QByteArray ScriviMoodle(const QVector<QuesitoLetto>& quesiti) {
    QByteArray byte;
    QXmlStreamWriter w(&byte);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("quiz"));
    QString argomento;
    bool primo = true;
    for (const QuesitoLetto& q : quesiti) {
        // As in GIFT, a category question is written before the first question and at each change
        // of topic.
        if (primo || q.argomento != argomento) {
            w.writeStartElement(QStringLiteral("question"));
            w.writeAttribute(QStringLiteral("type"), QStringLiteral("category"));
            w.writeStartElement(QStringLiteral("category"));
            w.writeTextElement(QStringLiteral("text"), QStringLiteral("$course$/top/") + q.argomento);
            w.writeEndElement();
            w.writeEndElement();
            argomento = q.argomento;
            primo = false;
        }
        w.writeStartElement(QStringLiteral("question"));
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("multichoice"));
        w.writeStartElement(QStringLiteral("name"));
        w.writeTextElement(QStringLiteral("text"), q.numeroUfficiale > 0 ? QString::number(q.numeroUfficiale)
                                                                         : DaMarcatura(q.testo).left(40));
        w.writeEndElement();
        // The picture's file name comes from the official number and the extension its bytes give,
        // e.g. "dom12.png"; unnumbered questions all get "dom0".
        const QString nome =
            QStringLiteral("dom%1.%2").arg(q.numeroUfficiale).arg(estensioneImmagine(q.immagine));
        scriviTestoMoodle(w, "questiontext", q.testo, q.immagine, nome);
        if (!q.spiegazione.isEmpty()) scriviTestoMoodle(w, "generalfeedback", q.spiegazione);
        w.writeTextElement(QStringLiteral("defaultgrade"), QStringLiteral("1"));
        w.writeTextElement(QStringLiteral("penalty"), QStringLiteral("0"));
        w.writeTextElement(QStringLiteral("hidden"), QStringLiteral("0"));
        w.writeTextElement(QStringLiteral("single"), QStringLiteral("true"));
        w.writeTextElement(QStringLiteral("shuffleanswers"), QStringLiteral("true"));
        w.writeTextElement(QStringLiteral("answernumbering"), QStringLiteral("ABCD"));
        for (int i = 0; i < q.risposte.size(); ++i) {
            w.writeStartElement(QStringLiteral("answer"));
            w.writeAttribute(QStringLiteral("fraction"),
                             i + 1 == q.esatta ? QStringLiteral("100") : QStringLiteral("0"));
            w.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
            w.writeTextElement(QStringLiteral("text"), InHtml(q.risposte[i]));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return byte;
}

QByteArray ScriviCsv(const QVector<QuesitoLetto>& quesiti) {
    // There are as many answer columns as the most answers of any question, never fewer than 2 nor
    // more than 5: questions with 3 and 7 answers give columns A to E, and answers after the fifth
    // are not written.
    int risposte = 2;
    for (const QuesitoLetto& q : quesiti)
        risposte = qMax(risposte, int(qMin<qsizetype>(5, q.risposte.size())));
    QList<QStringList> righe;
    QStringList testata{QStringLiteral("Numero"), QStringLiteral("Argomento"), QStringLiteral("Domanda")};
    for (int i = 1; i <= risposte; ++i)
        testata << lettera(i);
    testata << QStringLiteral("Esatta") << QStringLiteral("Spiegazione");
    righe << testata;
    for (const QuesitoLetto& q : quesiti) {
        // The number column falls back to the question's number text when there is no official
        // number, and the Esatta column stays empty when the key is not usable.
        QStringList r{q.numeroUfficiale > 0 ? QString::number(q.numeroUfficiale) : q.numero, q.argomento,
                      DaMarcatura(q.testo)};
        for (int i = 0; i < risposte; ++i)
            r << (i < q.risposte.size() ? DaMarcatura(q.risposte[i]) : QString());
        r << (chiaveValida(q) ? lettera(q.esatta) : QString()) << DaMarcatura(q.spiegazione);
        righe << r;
    }
    return ModCsv::Documento(righe);
}

} // namespace Import
