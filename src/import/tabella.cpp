/*
 * Turns decoded text and sheets of cells into questions for an import. DecodificaTesto picks the
 * text's encoding. TestoDaRighe splits plain text into numbered lines. LeggiCsv splits delimited
 * text with the separator that SeparatoreTabella finds. LeggiFogli then looks for a header row in
 * each sheet, maps its headings to fields through colonne, and reads each later non-blank row into
 * a question, cleaning every cell with cella. Intestazione is the one test for a header, so the
 * separator search and the sheet reader agree on what a header is.
 */
#include "import/tabella.h"

#include "import/marcatura.h"

#include <QStringDecoder>

namespace Import {
namespace {
// A header's name, compared without case, accents, dots or blanks: "Risposta A" "rispostaa".
QString chiaveColonna(const QString& nome) {
    // Decomposition splits an accented letter into its base and a combining mark, and the mark is
    // dropped because it is neither letter nor digit: "Città" gives "citta" and "Opzione B." gives
    // "opzioneb".
    QString r;
    for (const QChar c : nome.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber()) r += c.toLower();
    return r;
}

struct Colonne {
    // Each value is a column index in the header row, or -1 where the header has no such column;
    // risposte holds answers A to E in that order.
    int domanda = -1, esatta = -1, argomento = -1, numero = -1, spiegazione = -1, brano = -1;
    int risposte[5] = {-1, -1, -1, -1, -1};
};

// The first heading that matches a field wins, and a later duplicate matches nothing. Named fields
// are tried before answers, so a heading that fits both is taken as the named field.
Colonne colonne(const QStringList& riga) {
    Colonne c;
    for (int i = 0; i < riga.size(); ++i) {
        const QString k = chiaveColonna(riga[i]);
        if (k.isEmpty()) continue;
        // Claims a field only while it is unset. Returning false for a field already taken lets
        // the heading fall through to the other lists.
        auto una = [&](int& campo, std::initializer_list<const char*> nomi) {
            for (const char* n : nomi)
                if (k == QLatin1String(n) && campo < 0) {
                    campo = i;
                    return true;
                }
            return false;
        };
        if (una(c.domanda, {"domanda", "quesito", "testo", "testodomanda", "testodelladomanda",
                            "testoquesito", "domande", "quesiti"}) ||
            una(c.esatta, {"esatta", "corretta", "rispostaesatta", "rispostacorretta", "soluzione", "chiave",
                           "giusta", "rispostagiusta"}) ||
            una(c.argomento, {"argomento", "materia", "categoria", "area", "sezione"}) ||
            una(c.numero, {"n", "numero", "id", "codice", "nr", "num", "no", "numerodomanda", "ndomanda"}) ||
            una(c.spiegazione, {"spiegazione", "commento", "motivazione", "note", "nota"}) ||
            una(c.brano, {"brano", "testobrano"}))
            continue;
        // For r = 2, the accepted headings are "c", "rispostac", "risposta3", "opzionec" and
        // "alternativac".
        for (int r = 0; r < 5; ++r) {
            const QChar lettera(u'a' + r);
            const QString cifra = QString::number(r + 1);
            if (k == lettera || k == QStringLiteral("risposta") + lettera ||
                k == QStringLiteral("risposta") + cifra || k == QStringLiteral("opzione") + lettera ||
                k == QStringLiteral("alternativa") + lettera) {
                if (c.risposte[r] < 0) c.risposte[r] = i;
                break;
            }
        }
    }
    return c;
}

// A cell as shown: the apostrophe that keeps a spreadsheet from running a text as a formula hides.
QString cella(const QStringList& riga, int i) {
    // An index of -1 (a missing column), or one past the end of a short row, gives an empty cell.
    QString c = i >= 0 && i < riga.size() ? riga[i].trimmed() : QString();
    // Only an apostrophe before = + - or @ is removed: "'=A1" shows as "=A1", while "'ciao" and a
    // lone "'" stay unchanged.
    if (c.size() >= 2 && c[0] == u'\'' && QStringLiteral("=+-@").contains(c[1])) c.remove(0, 1);
    return c;
}
} // namespace

QString DecodificaTesto(const QByteArray& byte) {
    QByteArrayView b(byte);
    // The byte order mark is dropped before either decoding, so it never becomes stray characters
    // at the start of the text.
    if (b.startsWith("\xEF\xBB\xBF")) b = b.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString t = utf8.decode(b);
    // One invalid sequence anywhere sends the whole text, not only the bad part, to Windows-1252.
    if (!utf8.hasError()) return t;
    QStringDecoder w("windows-1252");
    return w.decode(b);
}

Testo TestoDaRighe(const QString& testo) {
    Testo t;
    // A form feed, as text converters write between pages, numbers the pages.
    const bool pagine = testo.contains(u'\f');
    int n = 0, pagina = 1;
    // Only \n splits lines. A \r just before it is chopped, so CRLF files read the same, while a
    // lone \r stays inside its line.
    for (QStringView l : QStringView(testo).split(u'\n')) {
        ++n;
        if (l.endsWith(u'\r')) l.chop(1);
        Riga r;
        r.numero = n;
        QString x = l.toString();
        if (pagine) {
            pagina += int(x.count(u'\f'));
            x.remove(u'\f');
            r.pagina = pagina;
        }
        r.frammenti << Frammento{x, false};
        t.righe << r;
    }
    return t;
}

QVector<QStringList> LeggiCsv(const QString& t, QChar sep) {
    QVector<QStringList> righe;
    QStringList riga;
    QString campo;
    bool tra = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (tra) {
            // Inside quotes, a doubled quote is one literal quote: "a""b" reads as a"b.
            if (c == u'"' && i + 1 < t.size() && t[i + 1] == u'"') {
                campo += u'"';
                ++i;
            } else if (c == u'"') {
                // The field stays open after the closing quote, so any characters up to the next
                // separator are appended to it.
                tra = false;
            } else {
                campo += c;
            }
        } else if (c == u'"' && campo.trimmed().isEmpty()) {
            campo.clear();
            tra = true;
        } else if (c == sep) {
            riga << campo;
            campo.clear();
        } else if (c == u'\n' || c == u'\r') {
            // CRLF ends one row, not two. A lone CR or LF also ends a row, so an empty line yields
            // a row with a single empty field.
            if (c == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') ++i;
            riga << campo;
            righe << riga;
            riga.clear();
            campo.clear();
        } else {
            campo += c;
        }
    }
    // A last line with no line end is still a row, but a final line break adds no empty row.
    if (!campo.isEmpty() || !riga.isEmpty()) {
        riga << campo;
        righe << riga;
    }
    return righe;
}

bool Intestazione(const QStringList& riga) {
    return colonne(riga).domanda >= 0;
}

QChar SeparatoreTabella(const QString& testo) {
    // The first lines are enough: a header stands at the top.
    qsizetype fine = 0;
    // Stops at the tenth line break, or keeps the whole text when it has fewer lines.
    for (int righe = 0; righe < 10 && fine >= 0 && fine < testo.size(); ++righe)
        fine = testo.indexOf(u'\n', fine + 1);
    const QString inizio = fine < 0 ? testo : testo.left(fine);
    // The order is tab, semicolon, then comma, so a semicolon table whose texts contain commas is
    // found before commas could split it. Three cells are needed because, with the wrong
    // separator, a header line stays one cell unless it contains that character.
    for (const QChar s : {QChar(u'\t'), QChar(u';'), QChar(u',')}) {
        const auto righe = LeggiCsv(inizio, s);
        for (const QStringList& r : righe)
            if (r.size() >= 3 && Intestazione(r)) return s;
    }
    return QChar();
}

bool LeggiFogli(const QVector<Foglio>& fogli, const Opzioni& opzioni, const QString& argomento,
                Lettura& lettura, QString& errore) {
    const qsizetype quanti = opzioni.primoFoglio ? qMin<qsizetype>(1, fogli.size()) : fogli.size();
    bool trovata = false;
    lettura.chiave = Chiave::Colonna;
    for (qsizetype f = 0; f < quanti; ++f) {
        const Foglio& foglio = fogli[f];
        int intestazione = -1;
        // Only the first ten rows are searched, and a sheet with no header there is skipped
        // without an error.
        for (int r = 0; r < qMin<qsizetype>(10, foglio.righe.size()); ++r)
            if (Intestazione(foglio.righe[r])) {
                intestazione = r;
                break;
            }
        if (intestazione < 0) continue;
        trovata = true;
        const Colonne c = colonne(foglio.righe[intestazione]);
        const QString argomentoFoglio =
            quanti > 1 && !foglio.nome.trimmed().isEmpty() ? foglio.nome.trimmed() : argomento;
        for (int r = intestazione + 1; r < foglio.righe.size(); ++r) {
            const QStringList& riga = foglio.righe[r];
            bool vuota = true;
            for (const QString& x : riga)
                vuota = vuota && x.trimmed().isEmpty();
            if (vuota) continue;
            QuesitoLetto q;
            q.dove = foglio.nome.isEmpty() ? QStringLiteral("riga %1").arg(r + 1)
                                           : QStringLiteral("foglio %1, riga %2").arg(foglio.nome).arg(r + 1);
            q.numero = cella(riga, c.numero);
            bool ok = false;
            const int v = q.numero.toInt(&ok);
            // Only a positive whole number counts: "12" gives 12, while "12a", "0" and "-3" give
            // 0.
            q.numeroUfficiale = ok && v > 0 ? v : 0;
            const QString a = cella(riga, c.argomento);
            q.argomento = a.isEmpty() ? argomentoFoglio : a;
            q.testo = InMarcatura(cella(riga, c.domanda));
            q.spiegazione = InMarcatura(cella(riga, c.spiegazione));
            q.brano = InMarcatura(cella(riga, c.brano));
            QStringList semplici;
            int ultima = -1;
            // Empty answer columns after the last filled one are dropped. Gaps before it stay as
            // empty answers, so letters keep their positions: with A, B and D filled there are
            // four answers, and C is empty.
            for (int k = 0; k < 5; ++k)
                if (!cella(riga, c.risposte[k]).isEmpty()) ultima = k;
            for (int k = 0; k <= ultima; ++k) {
                semplici << cella(riga, c.risposte[k]);
                q.risposte << InMarcatura(semplici.back());
            }
            // The key as a letter, a number 1..5 or the very text of the answer.
            const QString e = cella(riga, c.esatta);
            // A single letter A to E in either case gives 1 to 5, so "c" gives 3. Otherwise a
            // number from 1 to 5 is used as it stands.
            if (e.size() == 1 && e[0].toUpper() >= u'A' && e[0].toUpper() <= u'E') {
                q.esatta = e[0].toUpper().unicode() - u'A' + 1;
            } else if (const int n = e.toInt(&ok); ok && n >= 1 && n <= 5) {
                q.esatta = n;
            } else if (!e.isEmpty()) {
                // Text is matched ignoring case and runs of blanks. A second match adds a problem
                // and stops, so the first match stays the key.
                for (int k = 0; k < semplici.size(); ++k)
                    if (semplici[k].simplified().compare(e.simplified(), Qt::CaseInsensitive) == 0) {
                        if (q.esatta > 0) {
                            q.problemi << QStringLiteral("due risposte esatte");
                            break;
                        }
                        q.esatta = k + 1;
                    }
            }
            lettura.quesiti << q;
        }
    }
    // Fails only when no sheet that was read has a header; a header followed by no rows still
    // succeeds.
    if (!trovata) {
        errore = QStringLiteral("nessun foglio ha una riga di intestazione con la colonna \"Domanda\"");
        return false;
    }
    return true;
}

} // namespace Import
