/*
 * Turns the lines of a text document into questions. Each Riga becomes a Linea with one bold flag
 * per character, and page headers and footers are marked so later passes skip them. A first pass
 * counts numbered lines to decide how questions and answers are numbered. A state machine then
 * builds drafts (Bozza), picking up topic headings, "Risposta esatta" lines and a key table at the
 * end. Last, it counts how many questions support each convention for the correct answer, chooses
 * one unless the options fix it, and hands each question's candidates to SegnaEsatte.
 */
#include "import/lista.h"

#include "import/marcatura.h"
#include "import/scaricamento.h"

#include <QRegularExpression>
#include <QSet>

namespace Import {
namespace {
using RE = QRegularExpression;
constexpr auto CI = RE::CaseInsensitiveOption | RE::UseUnicodePropertiesOption;

// One line of the document, trimmed, with the face of each character when any is bold.
struct Linea {
    QString testo;
    // When present, it is as long as `testo`, one flag per character.
    QVector<bool> grassetto; // empty: no bold at all
    int pagina = 0;
    int numero = 0;
    bool via = false; // a page header or footer
};

// Joins the fragments, turns tabs and non-breaking spaces into spaces and trims both ends. The
// bold flags are cut by the same range so they stay aligned with the text.
Linea linea(const Riga& r) {
    Linea l;
    l.pagina = r.pagina;
    l.numero = r.numero;
    bool qualcheGrassetto = false;
    for (const Frammento& f : r.frammenti) {
        l.testo += f.testo;
        qualcheGrassetto = qualcheGrassetto || f.grassetto;
    }
    if (qualcheGrassetto) {
        l.grassetto.reserve(l.testo.size());
        for (const Frammento& f : r.frammenti)
            l.grassetto.insert(l.grassetto.size(), f.testo.size(), f.grassetto);
    }
    for (QChar& c : l.testo)
        if (c == u'\t' || c == QChar(0xa0)) c = u' ';
    qsizetype a = 0, b = l.testo.size();
    while (a < b && l.testo[a].isSpace())
        ++a;
    while (b > a && l.testo[b - 1].isSpace())
        --b;
    l.testo = l.testo.mid(a, b - a);
    if (!l.grassetto.isEmpty()) l.grassetto = l.grassetto.mid(a, b - a);
    return l;
}

// Every visible character from `da` on is bold.
bool grassettoDa(const Linea& l, qsizetype da) {
    // True only when at least one visible character follows `da` and every visible one is bold; a
    // line with no bold at all gives false.
    if (l.grassetto.isEmpty()) return false;
    bool qualcosa = false;
    for (qsizetype i = qMax<qsizetype>(0, da); i < l.testo.size(); ++i) {
        if (l.testo[i].isSpace()) continue;
        if (!l.grassetto[i]) return false;
        qualcosa = true;
    }
    return qualcosa;
}

// Page headers, footers and page numbers: lines at the top or bottom of a page whose shape (digits
// aside) comes back on at least half the pages.
void togliTestatine(QVector<Linea>& righe, const RE& domanda, const RE& risposta) {
    QHash<int, QVector<int>> pagine;
    for (int i = 0; i < righe.size(); ++i)
        if (righe[i].pagina > 0 && !righe[i].testo.isEmpty()) pagine[righe[i].pagina] << i;
    if (pagine.size() < 3) return;
    static const RE cifre(QStringLiteral("\\d+"));
    // Digits become "#", so "Pagina 3 di 10" and "Pagina 4 di 10" share the shape "pagina # di #".
    auto forma = [&](int i) {
        return QString(righe[i].testo).replace(cifre, QStringLiteral("#")).simplified().toLower();
    };
    QHash<QString, QSet<int>> viste;
    QVector<int> bordi;
    for (auto p = pagine.cbegin(); p != pagine.cend(); ++p) {
        const QVector<int>& r = p.value();
        // The first two and the last two non-empty lines of each page are the candidates; each
        // shape counts a page once.
        for (int k = 0; k < r.size(); ++k)
            if (k < 2 || k >= r.size() - 2) {
                viste[forma(r[k])].insert(p.key());
                bordi << r[k];
            }
    }
    // Half the pages rounded up, at least 2: five pages need a shape on 3 of them.
    const int soglia = qMax(2, int((pagine.size() + 1) / 2));
    for (int i : bordi) {
        const QString& t = righe[i].testo;
        // A line that looks like a numbered question or a lettered answer is never removed,
        // however often its shape recurs.
        if (viste.value(forma(i)).size() >= soglia && !domanda.match(t).hasMatch() &&
            !risposta.match(t).hasMatch())
            righe[i].via = true;
    }
}

struct Risposta {
    QStringList righe;
    bool grassetto = false;
    bool segno = false;
};

struct Bozza {
    QString numero;
    qint32 valore = 0;
    QString argomento;
    QStringList testo;
    QVector<Risposta> risposte;
    // 1-based answer from a "Risposta esatta: B" line; 0 when none.
    qint32 rigaChiave = 0;
    QString dove;
};

// Lines joined as the page broke them: a word cut by a hyphen is mended.
QString unisci(const QStringList& righe) {
    QString r;
    for (const QString& l : righe) {
        if (l.isEmpty()) continue;
        if (r.isEmpty()) {
            r = l;
        } else if (r.size() >= 2 && r.endsWith(u'-') && r[r.size() - 2].isLetter() && l[0].isLower()) {
            r.chop(1);
            r += l;
        } else {
            r += u' ';
            r += l;
        }
    }
    return r;
}

const QString Segni = QStringLiteral("*#\u2713\u2714>");

// A sign of the correct answer at the start of a text: its length, or 0.
int segnoIniziale(QStringView t, bool ancheMaggiore) {
    static const RE esatta(QStringLiteral("^\\((?:esatta|corretta|giusta)\\)\\s*"), CI);
    if (!t.isEmpty() && Segni.contains(t[0]) && (ancheMaggiore || t[0] != u'>')) {
        int n = 1;
        while (n < t.size() && t[n].isSpace())
            ++n;
        return n;
    }
    if (t.isEmpty() || t[0] != u'(') return 0;
    const auto m = esatta.match(t);
    return m.hasMatch() ? int(m.capturedLength()) : 0;
}

// Same at the end, without ">": "Roma *" gives 2, the star and the space before it.
int segnoFinale(QStringView t) {
    static const RE esatta(QStringLiteral("\\s*\\((?:esatta|corretta|giusta)\\)$"), CI);
    if (!t.isEmpty() &&
        (t.back() == u'*' || t.back() == u'#' || t.back() == QChar(0x2713) || t.back() == QChar(0x2714))) {
        int n = 1;
        while (n < t.size() && t[t.size() - 1 - n].isSpace())
            ++n;
        return n;
    }
    if (!t.endsWith(u')')) return 0;
    const auto m = esatta.match(t);
    return m.hasMatch() ? int(m.capturedLength()) : 0;
}

enum class Forma { Nessuna, Parola, Punto, Parentesi };

// Cheap looks at the first characters, so that most lines never reach an expression.
bool puoEssereParola(QStringView t) {
    return !t.isEmpty() && QStringLiteral("DdQqNn").contains(t[0]);
}
bool puoEssereNumero(QStringView t) {
    return !t.isEmpty() && t[0].isDigit();
}
// Only A to H followed by ")", "." or a space can be an answer letter.
bool puoEssereLettera(QStringView t) {
    return t.size() >= 2 && t[0].toUpper() >= u'A' && t[0].toUpper() <= u'H' &&
           (t[1] == u')' || t[1] == u'.' || t[1] == u' ');
}

const RE& reParola() {
    static const RE r(
        QStringLiteral(
            "^(?:domanda|quesito|n\\.|n\u00b0|nr\\.?|num\\.)\\s*(\\d{1,6})\\s*[.):\\-\u2013]?\\s*(.*)$"),
        CI);
    return r;
}
const RE& reNumero() {
    // Group 3, the text after the number, is absent when the line is only "12.", so its start is
    // then -1.
    static const RE r(QStringLiteral("^(\\d{1,6})([.)])(?:\\s+(.*))?$"), CI);
    return r;
}
const RE& reLettera() {
    // A dot must be followed by a space or the end, so "E.coli" is not answer E; a dash needs
    // spaces on both sides.
    static const RE r(QStringLiteral("^([A-Ha-h])(?:\\)|\\.(?=\\s|$)|\\s+[-\u2013](?=\\s|$))\\s*(.*)$"), CI);
    return r;
}
const RE& reVoceChiave() {
    // The number and letter must not be glued to other letters or digits, so "12 B", "12-B" and
    // "12.b" match but "A12B" does not.
    static const RE r(
        QStringLiteral("(?<![\\p{L}\\d])(\\d{1,6})\\s*[.)\\-:\u2013]?\\s*([A-Ha-h])(?![\\p{L}\\d])"), CI);
    return r;
}

void vociChiave(QStringView t, ChiaveEsterna& chiave) {
    auto it = reVoceChiave().globalMatch(t);
    while (it.hasNext()) {
        const auto m = it.next();
        // The letter becomes 1-based: B gives 2.
        chiave.insert(m.captured(1).toInt(), m.captured(2).toUpper()[0].unicode() - u'A' + 1);
    }
}

// A heading: no lowercase letter, at least three letters, at most 150 characters, and not a
// question ending in "?".
bool maiuscola(const QString& t) {
    int lettere = 0;
    for (const QChar c : t) {
        if (c.isLower()) return false;
        if (c.isLetter()) ++lettere;
    }
    return lettere >= 3 && t.size() <= 150 && !t.endsWith(u'?');
}
} // namespace

ChiaveEsterna LeggiChiave(const Testo& testo) {
    ChiaveEsterna c;
    for (const Riga& r : testo.righe)
        vociChiave(r.Testo(), c);
    return c;
}

bool LeggiLista(const Testo& testo, const Opzioni& opzioni, const QString& argomentoPredefinito,
                const ChiaveEsterna* esterna, Lettura& lettura, QString& errore) {
    static const RE reArgomento(
        QStringLiteral("^(?:materia|argomento|area|sezione)\\s*[:\\-\u2013]\\s*(.+)$"), CI);
    static const RE reTitoloChiave(
        QStringLiteral("^(?:chiave(?:\\s+(?:delle\\s+)?risposte)?|soluzioni|risposte\\s+(?:esatte|corrette)|"
                       "correttore|griglia\\s+(?:delle\\s+)?risposte)\\s*:?$"),
        CI);
    static const RE reRigaChiave(QStringLiteral("^(?:risposta\\s+(?:esatta|corretta|giusta)|soluzione|"
                                                "risposta)\\s*[:=]?\\s*([A-Ha-h1-8])(?:[.)]|\\s|$)"),
                                 CI);

    QVector<Linea> righe;
    righe.reserve(testo.righe.size());
    for (const Riga& r : testo.righe)
        righe << linea(r);
    // Headers go first, so page numbers do not count as question numbers below.
    togliTestatine(righe, reNumero(), reLettera());

    // The form of the question numbers: a word ("Domanda 12") leaves "1)".."5)" to the answers; with
    // both "1." and "1)", the answers' form is the one that starts again at 1 more often, or else the
    // one that stops lower.
    int parole = 0, massimo[2] = {0, 0}, uno[2] = {0, 0};
    for (const Linea& l : righe) {
        if (l.via) continue;
        if (puoEssereParola(l.testo) && reParola().match(l.testo).hasMatch()) {
            ++parole;
        } else if (const auto m =
                       puoEssereNumero(l.testo) ? reNumero().match(l.testo) : QRegularExpressionMatch();
                   m.hasMatch()) {
            // Index 0 for "1." and 1 for "1)"; the highest number and the number of times 1
            // appears are kept per form.
            const int f = m.captured(2) == QLatin1String(".") ? 0 : 1;
            massimo[f] = qMax(massimo[f], m.captured(1).toInt());
            uno[f] += m.captured(1).toInt() == 1 ? 1 : 0;
        }
    }
    Forma formaDomande = Forma::Nessuna, formaRisposte = Forma::Nessuna;
    if (parole > 0) {
        formaDomande = Forma::Parola;
        // With worded question numbers, numbered answers prefer ")" over ".".
        formaRisposte = massimo[1] > 0 ? Forma::Parentesi : massimo[0] > 0 ? Forma::Punto : Forma::Nessuna;
    } else if (massimo[0] > 0 && massimo[1] > 0) {
        // The answers restart at 1 more often. Questions "1."–"30." with answers "1)"–"4)" give
        // uno {1, 30}, so the questions are "." and the answers ")". With equal counts, or both
        // below 2, the form that reaches higher numbers is the questions'.
        const bool punto =
            uno[0] != uno[1] && qMax(uno[0], uno[1]) >= 2 ? uno[0] < uno[1] : massimo[0] >= massimo[1];
        formaDomande = punto ? Forma::Punto : Forma::Parentesi;
        formaRisposte = formaDomande == Forma::Punto ? Forma::Parentesi : Forma::Punto;
    } else if (massimo[0] > 0 || massimo[1] > 0) {
        // A single numbered form is the questions'; answers can then only be letters.
        formaDomande = massimo[0] > 0 ? Forma::Punto : Forma::Parentesi;
    }

    QVector<Bozza> bozze;
    ChiaveEsterna tabella;
    QString argomento;
    enum { SFuori, STesto, SRisposte, SChiave } stato = SFuori;
    auto prossima = [&](int i) {
        for (++i; i < righe.size(); ++i)
            if (!righe[i].via && !righe[i].testo.isEmpty()) return i;
        return -1;
    };
    // A question number where one can stand: inside a question's text only the next number, so
    // that a line starting with a year is not taken for a question.
    auto inizioDomanda = [&](const QString& t, QString& numero, qint32& valore, QString& resto) {
        if (formaDomande == Forma::Nessuna) return false;
        QRegularExpressionMatch m;
        if (formaDomande == Forma::Parola) {
            if (!puoEssereParola(t)) return false;
            m = reParola().match(t);
            if (!m.hasMatch()) return false;
            numero = m.captured(1);
            resto = m.captured(2);
        } else {
            if (!puoEssereNumero(t)) return false;
            m = reNumero().match(t);
            if (!m.hasMatch() || (m.captured(2) == QLatin1String(".")) != (formaDomande == Forma::Punto))
                return false;
            numero = m.captured(1);
            resto = m.captured(3);
        }
        valore = numero.toInt();
        // Outside a question's text any number starts a question; inside it only the previous
        // number plus one. After question 7, "250. …" stays part of the text.
        return stato != STesto || bozze.isEmpty() || valore == bozze.back().valore + 1;
    };
    for (int i = 0; i < righe.size(); ++i) {
        // Every 1024 lines the progress is reported and a cancel is honoured.
        if (opzioni.avanzamento && (i & 1023) == 0) {
            opzioni.avanzamento->Avanzamento(i, righe.size());
            if (opzioni.avanzamento->Annullato()) {
                errore = QStringLiteral("lettura annullata");
                return false;
            }
        }
        const Linea& l = righe[i];
        const QString& t = l.testo;
        if (l.via || t.isEmpty()) continue;
        // Once a key title is seen, every later line is only searched for key entries; questions
        // are never read again.
        if (stato == SChiave) {
            vociChiave(t, tabella);
            continue;
        }
        // A key title counts only after the first question and on a short line.
        if (!bozze.isEmpty() && t.size() <= 40 && reTitoloChiave.match(t).hasMatch()) {
            stato = SChiave;
            continue;
        }
        // Topic headings are not looked for inside a question's text.
        if (const auto m = stato != STesto && QStringLiteral("MmAaSs").contains(t[0])
                               ? reArgomento.match(t)
                               : QRegularExpressionMatch();
            m.hasMatch()) {
            argomento = m.captured(1).simplified();
            stato = SFuori;
            continue;
        }
        QString numero, resto;
        qint32 valore = 0;
        if (inizioDomanda(t, numero, valore, resto)) {
            Bozza b;
            b.numero = numero;
            b.valore = valore;
            b.argomento = argomento;
            if (!resto.trimmed().isEmpty()) b.testo << resto.trimmed();
            // The page when the source has pages; otherwise the source's line number, or the index
            // plus one.
            b.dove = l.pagina > 0 ? QStringLiteral("pagina %1").arg(l.pagina)
                                  : QStringLiteral("riga %1").arg(l.numero > 0 ? l.numero : i + 1);
            bozze << b;
            stato = STesto;
            continue;
        }
        // Outside any question a line in capitals is taken as a topic; other lines are a preamble.
        if (stato == SFuori) {
            if (maiuscola(t)) argomento = t.simplified();
            continue; // a title, a preamble: not a question
        }
        Bozza& b = bozze.back();
        // An answer: the next letter (or number, where the questions are numbered otherwise),
        // perhaps after a sign of the correct answer.
        const int segnoPrima = segnoIniziale(t, true);
        const QStringView senzaSegno = QStringView(t).mid(segnoPrima);
        // Answers must come in order: the third answer must be "C" or 3, so a stray "A)" later
        // stays text.
        const int attesa = int(b.risposte.size()) + 1;
        int inizioTesto = -1;
        if (const auto m =
                puoEssereLettera(senzaSegno) ? reLettera().match(senzaSegno) : QRegularExpressionMatch();
            m.hasMatch() && m.captured(1).toUpper()[0].unicode() - u'A' + 1 == attesa) {
            inizioTesto = segnoPrima + int(m.capturedStart(2));
        } else if (formaRisposte != Forma::Nessuna) {
            const auto n =
                puoEssereNumero(senzaSegno) ? reNumero().match(senzaSegno) : QRegularExpressionMatch();
            if (n.hasMatch() && (n.captured(2) == QLatin1String(".")) == (formaRisposte == Forma::Punto) &&
                n.captured(1).toInt() == attesa)
                inizioTesto = segnoPrima + (n.capturedStart(3) >= 0 ? int(n.capturedStart(3))
                                                                    : int(t.size() - segnoPrima));
        }
        if (inizioTesto >= 0) {
            Risposta r;
            QStringView resto = QStringView(t).mid(inizioTesto);
            // A sign right after the letter also counts, except ">", which there may belong to the
            // text.
            const int dopo = segnoIniziale(resto, false);
            r.segno = segnoPrima > 0 || dopo > 0;
            r.grassetto = grassettoDa(l, inizioTesto + dopo);
            r.righe << resto.mid(dopo).trimmed().toString();
            b.risposte << r;
            stato = SRisposte;
            continue;
        }
        // In the answers, a "Risposta esatta: B" line sets the key; a digit stays a number, a
        // letter becomes 1-based.
        if (stato == SRisposte) {
            if (const auto m =
                    QStringLiteral("RrSs").contains(t[0]) ? reRigaChiave.match(t) : QRegularExpressionMatch();
                m.hasMatch()) {
                const QChar k = m.captured(1).toUpper()[0];
                b.rigaChiave = k.isDigit() ? k.digitValue() : k.unicode() - u'A' + 1;
                continue;
            }
            // A heading in capitals between two questions, unless the answer itself is in capitals.
            const int dopo = prossima(i);
            const Risposta& ultima = b.risposte.back();
            if (maiuscola(t) && b.risposte.size() >= 2 && !maiuscola(ultima.righe.join(u' ')) &&
                (dopo < 0 || [&] {
                    QString n, r;
                    qint32 v;
                    const auto salvato = stato;
                    // The state is set aside so the look-ahead accepts any question number, then
                    // restored.
                    stato = SFuori;
                    const bool si = inizioDomanda(righe[dopo].testo, n, v, r);
                    stato = salvato;
                    return si;
                }())) {
                argomento = t.simplified();
                stato = SFuori;
                continue;
            }
            // Any other line continues the last answer, which stays bold only if this line is bold
            // too.
            Risposta& r = b.risposte.back();
            r.righe << t;
            r.grassetto = r.grassetto && grassettoDa(l, 0);
            continue;
        }
        b.testo << t;
    }

    // The conventions the document shows, question by question.
    const qsizetype n = bozze.size();
    QVector<QVector<int>> grassetti(n), segni(n);
    int prove[7] = {};
    for (qsizetype k = 0; k < n; ++k) {
        Bozza& b = bozze[k];
        for (int r = 0; r < b.risposte.size(); ++r) {
            Risposta& x = b.risposte[r];
            const QString tutto = unisci(x.righe);
            // Trailing signs are found on the joined answer, since they may sit on its last line.
            if (segnoFinale(tutto) > 0) x.segno = true;
            if (x.grassetto) grassetti[k] << r + 1;
            if (x.segno) segni[k] << r + 1;
        }
        // Everything in bold tells nothing.
        if (grassetti[k].size() == b.risposte.size()) grassetti[k].clear();
        if (grassetti[k].size() == 1) ++prove[int(Chiave::Grassetto)];
        if (segni[k].size() == 1) ++prove[int(Chiave::Segno)];
        if (b.rigaChiave > 0) ++prove[int(Chiave::Riga)];
        // Questions without a number cannot be found in a key table.
        if (b.valore > 0 && ((esterna && esterna->contains(b.valore)) || tabella.contains(b.valore)))
            ++prove[int(Chiave::Tabella)];
    }
    Chiave chiave = opzioni.chiave;
    // Colonna has no meaning for a list and is treated as Auto.
    if (chiave == Chiave::Auto || chiave == Chiave::Colonna) {
        chiave = Chiave::Auto;
        int meglio = 0;
        // Strict comparison in this order, so on a tie the table wins, then the answer line, the
        // sign, and bold last.
        for (Chiave c : {Chiave::Tabella, Chiave::Riga, Chiave::Segno, Chiave::Grassetto})
            if (prove[int(c)] > meglio) {
                meglio = prove[int(c)];
                chiave = c;
            }
        // With no evidence the key stays Auto, the questions get no candidates, and one warning
        // covers the whole document.
        if (chiave == Chiave::Auto && n > 0)
            lettura.avvisi << QStringLiteral("nessuna risposta esatta riconosciuta: se è sempre la prima, "
                                             "scegliere la chiave \"prima\"");
    }
    lettura.chiave = chiave;
    // A separate key replaces the document's own table entirely.
    const ChiaveEsterna& chiaveTabella = esterna ? *esterna : tabella;

    lettura.quesiti.reserve(lettura.quesiti.size() + n);
    for (qsizetype k = 0; k < n; ++k) {
        const Bozza& b = bozze[k];
        QuesitoLetto q;
        q.numero = b.numero;
        q.numeroUfficiale = b.valore;
        q.argomento = b.argomento.isEmpty() ? argomentoPredefinito : b.argomento;
        q.testo = InMarcatura(unisci(b.testo));
        q.dove = b.dove;
        for (const Risposta& r : b.risposte) {
            QString t = unisci(r.righe);
            // Under the sign convention the trailing sign is cut from the answer; a leading sign
            // was never part of the text.
            if (chiave == Chiave::Segno) t.chop(segnoFinale(t));
            q.risposte << InMarcatura(t.trimmed());
        }
        QVector<int> candidate;
        switch (chiave) {
        case Chiave::Grassetto:
            candidate = grassetti[k];
            break;
        case Chiave::Segno:
            candidate = segni[k];
            break;
        case Chiave::Riga:
            if (b.rigaChiave > 0) candidate << b.rigaChiave;
            break;
        case Chiave::Prima:
            if (!b.risposte.isEmpty()) candidate << 1;
            break;
        case Chiave::Tabella:
            // Looked up by the question's number, not its position.
            if (chiaveTabella.contains(b.valore)) candidate << chiaveTabella.value(b.valore);
            break;
        default:
            break;
        }
        // Zero candidates leave the key unknown; two or more become "due risposte esatte".
        SegnaEsatte(q, candidate);
        lettura.quesiti << q;
    }
    return true;
}

} // namespace Import
