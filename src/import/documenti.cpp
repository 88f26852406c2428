// Word processor documents (DOCX, ODT): paragraphs become lines with their bold runs, table rows become
// lines with their cells separated by tabs, and automatic list numbers are written out as they are shown.
#include "import/archivio.h"
#include "import/contenitori.h"
#include "import/interni.h"

#include <QHash>
#include <QMap>

namespace Import {
namespace {

using namespace Interni;

// -1: not said here; else 0/1.
using Tri = int;

// Builds the lines of a document as the reader walks it: paragraphs, line breaks, table rows and cells.
class Righe {
public:
    // The lines are appended to the Testo held by reference, which must outlive this builder. Each
    // line goes in as soon as it is closed.
    explicit Righe(Testo& t) : m_testo(t) {}
    // Appends a run with its bold flag to the line being built; Aggiungi decides how runs join.
    void Testo_(const QString& s, bool grassetto) { Interni::Aggiungi(m_riga, s, grassetto); }
    // A new paragraph or a line break: inside a table row it is a blank between the cell's texts.
    void APcapo() {
        // Inside a table a break must not split the row's line. It becomes a blank, except at the
        // very start of a cell.
        if (m_tabella > 0) {
            if (!m_inizioCella) Interni::Aggiungi(m_riga, QStringLiteral(" "), false);
            return;
        }
        Chiudi();
    }
    void InizioParagrafo() {
        if (m_tabella > 0) {
            APcapoCella();
            return;
        }
        // m_paragrafi counts the open paragraphs. Opening one while another is open closes the
        // outer paragraph's text so far as a line of its own.
        if (m_paragrafi++ > 0)
            Chiudi(); // a paragraph inside another (a text box): the outer one goes on below it
    }
    void FineParagrafo() {
        if (m_tabella > 0) return;
        // A paragraph end inside a table is ignored. Outside one, the count is decremented and the
        // line closed. A stray end that drives the count below zero closes nothing and is clamped
        // back to 0.
        if (--m_paragrafi >= 0) Chiudi();
        m_paragrafi = std::max(m_paragrafi, 0);
    }
    void InizioTabella() {
        // A paragraph still open when the outermost table starts is closed, so rows begin on their
        // own lines. Nesting is only counted.
        if (m_tabella == 0 && m_paragrafi > 0) Chiudi();
        ++m_tabella;
    }
    void FineTabella() { m_tabella = std::max(m_tabella - 1, 0); }
    void InizioRiga() {
        // Only rows of the outermost table (depth 1) start and close lines; a nested table's cells
        // run on inside the outer cell. Starting a row discards any fragments not yet closed.
        if (m_tabella == 1) {
            m_riga = Riga();
            m_primaCella = true;
        }
    }
    void FineRiga() {
        if (m_tabella == 1) Chiudi();
    }
    void InizioCella() {
        if (m_tabella == 1) {
            // Cells after the first are joined by a tab, so a three-cell row reads "a\tb\tc".
            // m_inizioCella is set at every depth, so the first paragraph in any cell adds no
            // leading blank.
            if (!m_primaCella) Interni::Aggiungi(m_riga, QStringLiteral("\t"), false);
            m_primaCella = false;
        }
        m_inizioCella = true;
    }
    bool InTabella() const { return m_tabella > 0; }
    bool RigaVuota() const { return m_riga.frammenti.isEmpty(); }
    void Fine() {
        // Flushes the last line if it holds any fragment; called once the walk ends without error.
        if (!m_riga.frammenti.isEmpty()) Chiudi();
    }

private:
    void APcapoCella() {
        // The first paragraph of a cell adds nothing; each later one adds a blank separator.
        if (!m_inizioCella) Interni::Aggiungi(m_riga, QStringLiteral(" "), false);
        m_inizioCella = false;
    }
    void Chiudi() {
        // numero is the line's 1-based position: the first line closed gets 1.
        m_riga.numero = m_testo.righe.size() + 1;
        m_testo.righe.append(std::move(m_riga));
        m_riga = Riga();
    }
    ::Import::Testo& m_testo;
    Riga m_riga;
    int m_tabella = 0;
    int m_paragrafi = 0;
    bool m_primaCella = true;
    bool m_inizioCella = true;
};

// Automatic numbers in the forms word processors offer.
QString Romano(int n) {
    static const std::pair<int, const char*> cifre[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString s;
    // n is clamped to 1..3999. Values are taken greedily from the largest: 14 gives "x", then
    // "iv", so "xiv".
    n = std::clamp(n, 1, 3999);
    for (const auto& [v, c] : cifre)
        while (n >= v) {
            s += QLatin1String(c);
            n -= v;
        }
    return s;
}
QString Lettere(int n) { // 1 a, 26 z, 27 aa, as word processors count
    n = std::clamp(n, 1, 100000);
    // For 28: (28-1)%26 is 1, which gives 'b', and (28-1)/26+1 is 2 copies, so "bb".
    const QChar c(u'a' + (n - 1) % 26);
    return QString((n - 1) / 26 + 1, c);
}
QString Numero(int n, const QString& formato) {
    // Both the DOCX numFmt names and the ODF num-format letters are accepted. decimalZero pads to
    // two digits (7 becomes "07"), and any other format falls back to plain decimal.
    if (formato == u"lowerLetter" || formato == u"a") return Lettere(n);
    if (formato == u"upperLetter" || formato == u"A") return Lettere(n).toUpper();
    if (formato == u"lowerRoman" || formato == u"i") return Romano(n);
    if (formato == u"upperRoman" || formato == u"I") return Romano(n).toUpper();
    if (formato == u"decimalZero") return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return QString::number(n);
}

// ---------------------------------------------------------------------------------------------- DOCX

const QString kW = QStringLiteral("wordprocessingml/2006/main");
// kW and kMc are matched against the end of an element's namespace URI through E, whatever its
// prefix.
const QString kMc = QStringLiteral("markup-compatibility/2006");

bool ValoreSi(const QXmlStreamReader& x) { // <w:b/>, <w:b w:val="1"/>; not "0", "false", "off"
    const QString v = Attributo(x, u"val");
    // "none" also counts as off.
    return v.isEmpty() || (v != u"0" && v != u"false" && v != u"off" && v != u"none");
}

struct StileW {
    // grassetto is tri-state; base names the basedOn parent style, whose bold applies when this
    // one says nothing.
    Tri grassetto = -1;
    QString base;
};

struct LivelloW {
    int inizio = 1;
    QString formato = QStringLiteral("decimal");
    QString testo; // "%1." with the levels' numbers in place of %N
};

struct NumerazioneW {
    QHash<QString, QMap<int, LivelloW>> astratte; // abstractNumId -> levels
    QHash<QString, QString> numeri;               // numId -> abstractNumId
    QHash<QString, QMap<int, int>> avvii;         // numId -> level -> start override
    QHash<QString, QVector<int>> contatori; // abstract (or numId when restarted) -> level -> last number
};

class Stili {
public:
    QHash<QString, StileW> stili;
    Tri predefinito = -1;
    QString paragrafoPredefinito;

    Tri Proprio(const QString& id) const { // -1 when neither the style nor its ancestors say
        QString s = id;
        // The basedOn chain is followed for at most 20 steps, so a cycle cannot loop forever. A
        // style missing from the table ends the walk with -1.
        for (int i = 0; i < 20 && !s.isEmpty(); ++i) {
            const auto it = stili.constFind(s);
            if (it == stili.cend()) break;
            if (it->grassetto >= 0) return it->grassetto;
            s = it->base;
        }
        return -1;
    }
};

// The callback keeps state across tokens. corrente is the style being read, and the flags mark
// being inside rPrDefault or rPr, so only run-property <b> elements count. A <b> inside rPrDefault
// sets the document default. A missing styles.xml leaves every value at -1.
bool LeggiStiliW(const Archivio& a, Stili& stili, QString& errore) {
    QString corrente;
    bool inDefault = false, inRPr = false;
    return a.Scorri(
        QStringLiteral("word/styles.xml"), true,
        [&](QXmlStreamReader& x) {
            if (x.isStartElement()) {
                if (E(x, kW, u"style")) {
                    corrente = Attributo(x, u"styleId");
                    stili.stili.insert(corrente, StileW());
                    const QString predefinito = Attributo(x, u"default");
                    // The default paragraph style is remembered because each paragraph starts from
                    // its bold, before any pStyle.
                    if (Attributo(x, u"type") == u"paragraph" &&
                        (predefinito == u"1" || predefinito == u"true"))
                        stili.paragrafoPredefinito = corrente;
                } else if (E(x, kW, u"rPrDefault")) {
                    inDefault = true;
                } else if (E(x, kW, u"rPr")) {
                    inRPr = true;
                } else if (E(x, kW, u"basedOn") && !corrente.isEmpty()) {
                    stili.stili[corrente].base = Attributo(x, u"val");
                } else if (E(x, kW, u"b") && inRPr) {
                    if (inDefault)
                        stili.predefinito = ValoreSi(x);
                    else if (!corrente.isEmpty())
                        stili.stili[corrente].grassetto = ValoreSi(x);
                }
            } else if (x.isEndElement()) {
                if (E(x, kW, u"style"))
                    corrente.clear();
                else if (E(x, kW, u"rPrDefault"))
                    inDefault = false;
                else if (E(x, kW, u"rPr"))
                    inRPr = false;
            }
        },
        errore);
}

// Builds three maps: the levels of each abstractNum, each num's abstractNum, and each num's start
// overrides. Level numbers are clamped to 0..8. A child of an open lvl that matches no earlier
// branch is read as one of its properties. A missing numbering.xml leaves all maps empty.
bool LeggiNumerazioneW(const Archivio& a, NumerazioneW& n, QString& errore) {
    QString astratta, num;
    int livello = -1, livelloOverride = -1;
    return a.Scorri(
        QStringLiteral("word/numbering.xml"), true,
        [&](QXmlStreamReader& x) {
            if (x.isStartElement()) {
                if (E(x, kW, u"abstractNum")) {
                    astratta = Attributo(x, u"abstractNumId");
                } else if (E(x, kW, u"num")) {
                    num = Attributo(x, u"numId");
                } else if (E(x, kW, u"lvl") && !astratta.isEmpty()) {
                    livello = std::clamp(Attributo(x, u"ilvl").toInt(), 0, 8);
                    // A new level starts from the defaults, start 1 and decimal, until its start,
                    // numFmt and lvlText children replace them.
                    n.astratte[astratta][livello] = LivelloW();
                } else if (E(x, kW, u"lvlOverride") && !num.isEmpty()) {
                    livelloOverride = std::clamp(Attributo(x, u"ilvl").toInt(), 0, 8);
                } else if (E(x, kW, u"startOverride") && !num.isEmpty() && livelloOverride >= 0) {
                    n.avvii[num][livelloOverride] = Attributo(x, u"val").toInt();
                } else if (E(x, kW, u"abstractNumId") && !num.isEmpty()) {
                    n.numeri[num] = Attributo(x, u"val");
                } else if (livello >= 0 && !astratta.isEmpty()) {
                    LivelloW& l = n.astratte[astratta][livello];
                    if (E(x, kW, u"start"))
                        l.inizio = Attributo(x, u"val").toInt();
                    else if (E(x, kW, u"numFmt"))
                        l.formato = Attributo(x, u"val");
                    else if (E(x, kW, u"lvlText"))
                        l.testo = Attributo(x, u"val");
                }
            } else if (x.isEndElement()) {
                if (E(x, kW, u"abstractNum"))
                    astratta.clear();
                else if (E(x, kW, u"num"))
                    num.clear();
                else if (E(x, kW, u"lvl"))
                    livello = -1;
                else if (E(x, kW, u"lvlOverride"))
                    livelloOverride = -1;
            }
        },
        errore);
}

// The label Word shows before a numbered paragraph ("12.", "b)"), the counters moved on; empty for bullets.
QString EtichettaW(NumerazioneW& n, const QString& numId, int livello) {
    const auto a = n.numeri.constFind(numId);
    // numId "0" or an unknown one means no numbering, so no label and no counter moves.
    if (numId.isEmpty() || numId == u"0" || a == n.numeri.cend()) return QString();
    const auto livelli = n.astratte.constFind(*a);
    if (livelli == n.astratte.cend()) return QString();
    livello = std::clamp(livello, 0, 8);
    const bool propria = n.avvii.contains(numId); // a list that restarts keeps its own count
    // Counters are keyed "a"+abstract, so different nums sharing one abstract continue a single
    // count. A num with its own start overrides is keyed "n"+numId and counts alone.
    QVector<int>& c = n.contatori[propria ? QStringLiteral("n") + numId : QStringLiteral("a") + *a];
    c.resize(9);
    const LivelloW l = livelli->value(livello);
    const int inizio = n.avvii.value(numId).value(livello, l.inizio);
    // A level's first use takes its start and each later use adds 1; every deeper level resets. At
    // level 0, starts of 1 give 1, then 2. A level-1 paragraph gets its start. Back at level 0 it
    // gives 3, and level 1 begins again.
    c[livello] = c[livello] == 0 ? inizio : c[livello] + 1;
    for (int i = livello + 1; i < 9; ++i)
        c[i] = 0;
    // Bullets and "none" still advance the counters but show no label.
    if (l.formato == u"bullet" || l.formato == u"none") return QString();
    QString t = l.testo;
    // Placeholders %1..%N up to the current level are filled with each level's count in that
    // level's format. "%1.%2." with counts 3 and 1 in decimal gives "3.1.". A level never used
    // shows its start.
    for (int i = 0; i <= livello; ++i) {
        const QString segnaposto = QStringLiteral("%%1").arg(i + 1);
        if (t.contains(segnaposto)) {
            const LivelloW li = livelli->value(i);
            t.replace(segnaposto, Numero(c[i] == 0 ? li.inizio : c[i], li.formato));
        }
    }
    return t;
}

bool LeggiCorpoW(const QByteArray& dati, const QString& nome, const Stili& stili, NumerazioneW& num,
                 Testo& testo, QString& errore) {
    const QString parte = QStringLiteral("word/document.xml");
    QXmlStreamReader x(dati);
    Righe righe(testo);
    // The paragraph being read: its style's bold, its number, and whether that number is written yet.
    struct Paragrafo {
        Tri grassetto = -1;
        Tri grassettoSegno = -1; // the paragraph mark's own face, which its number takes
        QString numId;
        int livello = 0;
        bool etichettaFatta = false;
    };
    QVector<Paragrafo> paragrafi;
    Tri runDiretto = -1;
    QString runStile;
    bool inRun = false, inRunPr = false, inParPr = false, inParRunPr = false;
    // Bold is decided in order: the run's own <b>, then its run style's chain, then the paragraph
    // style, then the document default.
    const auto grassettoRun = [&]() {
        if (runDiretto >= 0) return runDiretto > 0;
        const Tri s = stili.Proprio(runStile);
        if (s >= 0) return s > 0;
        if (!paragrafi.isEmpty() && paragrafi.last().grassetto >= 0) return paragrafi.last().grassetto > 0;
        return stili.predefinito > 0;
    };
    const auto etichetta = [&]() {
        // The label is written once per paragraph, at whichever comes first: the end of pPr, the
        // first run, or the paragraph's end.
        if (paragrafi.isEmpty() || paragrafi.last().etichettaFatta) return;
        Paragrafo& p = paragrafi.last();
        p.etichettaFatta = true;
        const QString e = EtichettaW(num, p.numId, p.livello);
        if (!e.isEmpty()) {
            // The label takes the paragraph mark's bold when set, else the paragraph style's, else
            // the document default.
            const bool g = p.grassettoSegno >= 0
                               ? p.grassettoSegno > 0
                               : (p.grassetto >= 0 ? p.grassetto > 0 : stili.predefinito > 0);
            righe.Testo_(e + QLatin1Char(' '), g);
        }
    };
    while (Avanza(x, nome, parte, errore)) {
        if (x.isStartElement()) {
            if (E(x, kMc, u"Fallback")) { // the same content again for older readers
                // Skipped so that content given twice, once as an alternative and once as its
                // fallback, is read only once.
                x.skipCurrentElement();
                continue;
            }
            // Elements outside the main namespace are passed over, but their children are still
            // visited token by token.
            if (!x.namespaceUri().endsWith(kW)) continue;
            const QStringView n = x.name();
            if (n == u"p") {
                righe.InizioParagrafo();
                Paragrafo p;
                // Each paragraph starts from the default paragraph style's bold; a pStyle inside
                // pPr replaces it.
                p.grassetto = stili.Proprio(stili.paragrafoPredefinito);
                paragrafi.append(p);
            } else if (n == u"pPr") {
                inParPr = true;
            } else if (n == u"pStyle" && inParPr && !paragrafi.isEmpty()) {
                paragrafi.last().grassetto = stili.Proprio(Attributo(x, u"val"));
            } else if (n == u"numId" && inParPr && !paragrafi.isEmpty()) {
                paragrafi.last().numId = Attributo(x, u"val");
            } else if (n == u"ilvl" && inParPr && !paragrafi.isEmpty()) {
                paragrafi.last().livello = Attributo(x, u"val").toInt();
            } else if (n == u"rPr") {
                // An rPr inside a run holds run properties. One inside pPr but outside any run
                // holds the paragraph mark's properties, which the label takes.
                inRunPr = inRun;
                inParRunPr = inParPr && !inRun;
            } else if (n == u"b" && inParRunPr && !paragrafi.isEmpty()) {
                paragrafi.last().grassettoSegno = ValoreSi(x);
            } else if (n == u"r") {
                // The label goes out before the first run's text. Each run then starts with no
                // direct bold and no run style of its own.
                etichetta();
                inRun = true;
                runDiretto = -1;
                runStile.clear();
            } else if (inRunPr && n == u"b") {
                runDiretto = ValoreSi(x);
            } else if (inRunPr && n == u"rStyle") {
                runStile = Attributo(x, u"val");
            } else if (inRun && n == u"t") {
                // readElementText consumes the whole <t> element, including any children, up to
                // its end tag.
                const QString t = x.readElementText(QXmlStreamReader::IncludeChildElements);
                righe.Testo_(t, grassettoRun());
            } else if (inRun && n == u"tab") {
                righe.Testo_(QStringLiteral("\t"), grassettoRun());
            } else if (inRun && (n == u"br" || n == u"cr")) {
                righe.APcapo();
            } else if (inRun && n == u"noBreakHyphen") {
                righe.Testo_(QStringLiteral("-"), grassettoRun());
            } else if (n == u"tbl") {
                righe.InizioTabella();
            } else if (n == u"tr") {
                righe.InizioRiga();
            } else if (n == u"tc") {
                righe.InizioCella();
            }
        } else if (x.isEndElement()) {
            if (!x.namespaceUri().endsWith(kW)) continue;
            const QStringView n = x.name();
            if (n == u"p") {
                // A paragraph with no runs still gets its label here.
                etichetta();
                if (!paragrafi.isEmpty()) paragrafi.removeLast();
                righe.FineParagrafo();
            } else if (n == u"pPr") {
                inParPr = false;
                // By the end of pPr the numId and ilvl are known, so the label can be written.
                etichetta();
            } else if (n == u"rPr") {
                inRunPr = inParRunPr = false;
            } else if (n == u"r") {
                inRun = false;
            } else if (n == u"tbl") {
                righe.FineTabella();
            } else if (n == u"tr") {
                righe.FineRiga();
            }
        }
    }
    // On an XML error the partial text is left as it is; LeggiDocx then empties it.
    if (!errore.isEmpty()) return false;
    righe.Fine();
    return true;
}

// ----------------------------------------------------------------------------------------------- ODT

const QString kText = QStringLiteral(":text:1.0");
// Like kW, these are suffixes matched against namespace URIs, so any producer's prefix works.
const QString kTable = QStringLiteral(":table:1.0");
const QString kStyle = QStringLiteral(":style:1.0");
const QString kOffice = QStringLiteral(":office:1.0");
const QString kSvg = QStringLiteral(":svg-compatible:1.0");

struct StileO {
    Tri grassetto = -1;
    // genitore is the parent style; elenco is the list style a paragraph style attaches to its
    // paragraphs.
    QString genitore;
    QString elenco; // a paragraph style's list style
};

struct LivelloO {
    QString formato; // empty: a bullet
    QString prima, dopo;
    int inizio = 1;
    int mostra = 1; // how many levels the label shows ("1.2.")
};

struct DocumentoO {
    // A family's default style is stored under "family/" with an empty name.
    QHash<QString, StileO> stili;                // "family/name"
    QHash<QString, QMap<int, LivelloO>> elenchi; // list style -> level (1-based)
};

Tri PesoGrassetto(const QString& peso) {
    if (peso.isEmpty()) return -1;
    // "bold", or a number of 600 or more, is bold. Any other non-empty weight is not: "normal"
    // fails toInt and gives 0, "400" gives 0. An empty weight gives -1.
    if (peso == u"bold") return 1;
    bool ok = false;
    const int n = peso.toInt(&ok);
    return ok && n >= 600 ? 1 : 0;
}

Tri GrassettoO(const DocumentoO& d, const QString& famiglia, const QString& nome) {
    QString s = nome;
    // Parents are followed for at most 20 steps. When no style in the chain says anything, the
    // family default style's value is used, which is -1 if there is none.
    for (int i = 0; i < 20 && !s.isEmpty(); ++i) {
        const auto it = d.stili.constFind(famiglia + QLatin1Char('/') + s);
        if (it == d.stili.cend()) break;
        if (it->grassetto >= 0) return it->grassetto;
        s = it->genitore;
    }
    return d.stili.value(famiglia + QStringLiteral("/")).grassetto; // the family's default style
}

// Styles of styles.xml and content.xml: faces and list formats, wherever they are declared.
void StileODaElemento(QXmlStreamReader& x, DocumentoO& d, QString& corrente, QString& elenco, int& livello) {
    if (E(x, kStyle, u"style")) {
        corrente = Attributo(x, u"family") + QLatin1Char('/') + Attributo(x, u"name");
        StileO s;
        s.genitore = Attributo(x, u"parent-style-name");
        s.elenco = Attributo(x, u"list-style-name");
        d.stili.insert(corrente, s);
    } else if (E(x, kStyle, u"default-style")) {
        corrente = Attributo(x, u"family") + QLatin1Char('/');
        d.stili.insert(corrente, StileO());
    } else if (E(x, kStyle, u"text-properties") && !corrente.isEmpty()) {
        const Tri g = PesoGrassetto(Attributo(x, u"font-weight"));
        if (g >= 0) d.stili[corrente].grassetto = g;
    } else if (E(x, kText, u"list-style")) {
        elenco = Attributo(x, u"name");
    } else if (!elenco.isEmpty() &&
               (E(x, kText, u"list-level-style-number") || E(x, kText, u"list-level-style-bullet"))) {
        // Levels are kept in 1..10. display-levels can never exceed the level: on level 2 a value
        // of 3 becomes 2.
        livello = std::clamp(Attributo(x, u"level").toInt(), 1, 10);
        LivelloO l;
        if (x.name() == u"list-level-style-number") {
            l.formato = Attributo(x, u"num-format");
            l.prima = Attributo(x, u"num-prefix");
            l.dopo = Attributo(x, u"num-suffix");
            const QString inizio = Attributo(x, u"start-value");
            l.inizio = inizio.isEmpty() ? 1 : inizio.toInt();
            const QString mostra = Attributo(x, u"display-levels");
            l.mostra = mostra.isEmpty() ? 1 : std::clamp(mostra.toInt(), 1, livello);
        }
        d.elenchi[elenco][livello] = l;
    }
}
void FineStileO(QXmlStreamReader& x, QString& corrente, QString& elenco) {
    if (E(x, kStyle, u"style") || E(x, kStyle, u"default-style"))
        corrente.clear();
    else if (E(x, kText, u"list-style"))
        elenco.clear();
}

// styles.xml is optional; content.xml adds its own automatic styles to the same DocumentoO inside
// LeggiCorpoO.
bool LeggiStiliO(const Archivio& a, DocumentoO& d, QString& errore) {
    QString corrente, elenco;
    int livello = 0;
    return a.Scorri(
        QStringLiteral("styles.xml"), true,
        [&](QXmlStreamReader& x) {
            if (x.isStartElement())
                StileODaElemento(x, d, corrente, elenco, livello);
            else if (x.isEndElement())
                FineStileO(x, corrente, elenco);
        },
        errore);
}

// Before office:body, content.xml's automatic styles are read into d, so body lookups see those of
// both parts.
bool LeggiCorpoO(const QByteArray& dati, const QString& nome, DocumentoO& d, Testo& testo, QString& errore) {
    const QString parte = QStringLiteral("content.xml");
    QXmlStreamReader x(dati);
    Righe righe(testo);
    QVector<bool> facce; // the face in force: paragraph, then spans inside it
    // Lists: their style and the count at each depth; a list continues the last one of its style when it says
    // so.
    QVector<QString> stiliElenchi;
    // Counts are indexed by list depth 1..10; index 0 is never used.
    QVector<int> conta(11, 0);
    QHash<QString, QVector<int>> ultime; // list style -> counts when its last list ended
    int profondita = 0;
    bool etichettaDaFare = false, inCorpo = false;
    QString corrente, elencoStile;
    int livelloStile = 0;
    const auto faccia = [&]() { return !facce.isEmpty() && facce.last(); };
    const auto etichetta = [&](const QString& stilePar) {
        // A label is written only when a list-item has been opened and no label written for it
        // yet. The innermost list with a named style decides; otherwise the paragraph style's list
        // style is used.
        if (!etichettaDaFare || profondita == 0) return;
        etichettaDaFare = false;
        QString stile;
        for (int i = stiliElenchi.size() - 1; i >= 0 && stile.isEmpty(); --i)
            stile = stiliElenchi[i];
        if (stile.isEmpty()) stile = d.stili.value(QStringLiteral("paragraph/") + stilePar).elenco;
        const auto livelli = d.elenchi.constFind(stile);
        if (livelli == d.elenchi.cend()) return;
        const int lv = std::min(profondita, 10);
        const LivelloO l = livelli->value(lv);
        // As for DOCX: a level's first use takes its start and later uses add 1, and every deeper
        // depth resets.
        conta[lv] = conta[lv] == 0 ? l.inizio : conta[lv] + 1;
        for (int i = lv + 1; i < conta.size(); ++i)
            conta[i] = 0;
        // Bullet levels advance the count but write nothing.
        if (l.formato.isEmpty()) return;
        QString n;
        // The label joins the counts of the last mostra levels with dots and then adds prefix and
        // suffix. At depth 2, with mostra 2, counts 3 and 1 and suffix ".", it gives "3.1. ".
        for (int i = lv - l.mostra + 1; i <= lv; ++i) {
            const LivelloO li = livelli->value(i);
            n += Numero(conta[i] == 0 ? li.inizio : conta[i], li.formato);
            if (i < lv) n += QLatin1Char('.');
        }
        righe.Testo_(l.prima + n + l.dopo + QLatin1Char(' '), faccia());
    };
    while (Avanza(x, nome, parte, errore)) {
        if (x.isStartElement()) {
            if (!inCorpo) {
                if (E(x, kOffice, u"body"))
                    inCorpo = true;
                else
                    StileODaElemento(x, d, corrente, elencoStile, livelloStile);
                continue;
            }
            // What is not the document's running text: notes, comments, changes, indexes, pictures' titles.
            if (E(x, kText, u"note") || E(x, kOffice, u"annotation") || E(x, kText, u"tracked-changes") ||
                E(x, kText, u"table-of-content") || E(x, kText, u"alphabetical-index") ||
                E(x, kText, u"sequence-decls") || E(x, kSvg, u"title") || E(x, kSvg, u"desc") ||
                E(x, kText, u"variable-decls") || E(x, kOffice, u"forms")) {
                x.skipCurrentElement();
                continue;
            }
            if (E(x, kText, u"p") || E(x, kText, u"h")) {
                righe.InizioParagrafo();
                const QString stile = Attributo(x, u"style-name");
                facce.append(GrassettoO(d, QStringLiteral("paragraph"), stile) > 0);
                // The label goes at the start of the paragraph, in the paragraph's face.
                etichetta(stile);
            } else if (E(x, kText, u"span")) {
                const Tri g = GrassettoO(d, QStringLiteral("text"), Attributo(x, u"style-name"));
                // A span whose style says nothing about weight keeps the face already in force.
                facce.append(g >= 0 ? g > 0 : faccia());
            } else if (E(x, kText, u"s")) {
                const QString c = Attributo(x, u"c");
                // text:s stands for c blanks, clamped to 1..1000; with no c it is one blank.
                righe.Testo_(QString(c.isEmpty() ? 1 : std::clamp(c.toInt(), 1, 1000), QLatin1Char(' ')),
                             faccia());
            } else if (E(x, kText, u"tab")) {
                righe.Testo_(QStringLiteral("\t"), faccia());
            } else if (E(x, kText, u"line-break")) {
                righe.APcapo();
            } else if (E(x, kText, u"list")) {
                const QString stile = Attributo(x, u"style-name");
                // Only an outermost list chooses between resuming and restarting. With
                // continue-numbering "true" or any continue-list, it takes the counts saved when
                // the last list of the same style ended; otherwise it starts from zero.
                const bool continua = Attributo(x, u"continue-numbering") == u"true" ||
                                      !Attributo(x, u"continue-list").isEmpty();
                if (profondita == 0) {
                    if (continua && ultime.contains(stile))
                        conta = ultime.value(stile);
                    else
                        conta.fill(0);
                }
                stiliElenchi.append(stile);
                ++profondita;
            } else if (E(x, kText, u"list-item") || E(x, kText, u"list-header")) {
                // A list-header takes no label.
                etichettaDaFare = x.name() == u"list-item";
                const QString avvio = Attributo(x, u"start-value");
                if (!avvio.isEmpty() && profondita > 0 && profondita <= 10)
                    conta[profondita] = avvio.toInt() - 1;
            } else if (E(x, kTable, u"table")) {
                righe.InizioTabella();
            } else if (E(x, kTable, u"table-row")) {
                righe.InizioRiga();
            } else if (E(x, kTable, u"table-cell")) {
                righe.InizioCella();
            }
        } else if (x.isEndElement()) {
            if (!inCorpo) {
                // Before the body, end tags only close the style or list style being read.
                FineStileO(x, corrente, elencoStile);
                continue;
            }
            if (E(x, kText, u"p") || E(x, kText, u"h")) {
                if (!facce.isEmpty()) facce.removeLast();
                righe.FineParagrafo();
            } else if (E(x, kText, u"span")) {
                if (!facce.isEmpty()) facce.removeLast();
            } else if (E(x, kText, u"list")) {
                --profondita;
                const QString stile = stiliElenchi.isEmpty() ? QString() : stiliElenchi.takeLast();
                // Counts are saved only when an outermost list closes, ready for a later list that
                // continues it.
                if (profondita == 0) ultime.insert(stile, conta);
            } else if (E(x, kTable, u"table")) {
                righe.FineTabella();
            } else if (E(x, kTable, u"table-row")) {
                righe.FineRiga();
            }
        } else if (x.isCharacters() && inCorpo && !facce.isEmpty()) {
            // Blanks in ODF running text collapse to one, as the word processor shows them.
            QString t = x.text().toString();
            // Newlines, carriage returns and tabs become blanks, and runs of blanks collapse to
            // one. This happens within a single text chunk only, so a blank ending one span and
            // another starting the next both stay.
            t.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
            t.replace(QLatin1Char('\t'), QLatin1Char(' '));
            QString u;
            u.reserve(t.size());
            for (QChar c : t)
                if (c != QLatin1Char(' ') || u.isEmpty() || u.back() != QLatin1Char(' ')) u += c;
            righe.Testo_(u, faccia());
        }
    }
    if (!errore.isEmpty()) return false;
    righe.Fine();
    return true;
}

} // namespace

// Any failure empties testo, so a caller never sees a partial document. styles.xml and
// numbering.xml are optional; word/document.xml must exist.
bool LeggiDocx(const QString& percorso, Testo& testo, QString& errore) {
    testo = Testo();
    errore.clear();
    const QString nome = Nome(percorso);
    Archivio a;
    if (!a.Apri(percorso, errore)) return false;
    if (!a.Contiene(QStringLiteral("word/document.xml"))) {
        errore =
            QStringLiteral("Il file %1 non è un documento Word (DOCX): manca la parte word/document.xml.")
                .arg(nome);
        return false;
    }
    Stili stili;
    NumerazioneW num;
    QByteArray dati;
    // Styles and numbering are read before the body because the body resolves bold and labels
    // through them.
    if (!LeggiStiliW(a, stili, errore) || !LeggiNumerazioneW(a, num, errore) ||
        !a.Leggi(QStringLiteral("word/document.xml"), dati, errore) ||
        !LeggiCorpoW(dati, nome, stili, num, testo, errore)) {
        testo = Testo();
        return false;
    }
    return true;
}

// ApriOdf has already checked for content.xml and for a compatible declared type; any later
// failure empties testo.
bool LeggiOdt(const QString& percorso, Testo& testo, QString& errore) {
    testo = Testo();
    errore.clear();
    const QString nome = Nome(percorso);
    Archivio a;
    if (!a.ApriOdf(percorso, u"application/vnd.oasis.opendocument.text",
                   QStringLiteral("un documento di testo OpenDocument (ODT)"), errore))
        return false;
    DocumentoO d;
    QByteArray dati;
    // styles.xml is read before content.xml, whose own automatic styles LeggiCorpoO adds before
    // reaching the body.
    if (!LeggiStiliO(a, d, errore) || !a.Leggi(QStringLiteral("content.xml"), dati, errore) ||
        !LeggiCorpoO(dati, nome, d, testo, errore)) {
        testo = Testo();
        return false;
    }
    return true;
}

} // namespace Import
