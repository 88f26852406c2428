/*
 * Keeps the candidate's own competitions matched between concorsi.ini and gConcorsi. Leggi parses
 * the file and validates each section against the entries already accepted. Carica swaps the own
 * entries of gConcorsi for that result. Aggiungi, Rinomina and Rimuovi first build the changed
 * list and write it whole through Scrivi, and change gConcorsi only after the write succeeds.
 * Rimuovi also renames the competition's files and moves its exam settings into a file beside
 * them, and undoes the renames when any later step fails.
 */
#include "concorsi.h"

#include "common/avvisi.h"
#include "common/cartella.h"
#include "common/salvataggio.h"
#include "state/impostazioni.h"
#include "state/modglobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace ModGlobal;

namespace ModConcorsi {

namespace {
// Files larger than this are refused outright rather than read in part.
constexpr qint64 ElencoMassimo = 1 << 20; // a few hundred competitions fit in far less

// The code must be below 128 because isLetterOrNumber alone would also accept accented or
// non-Latin letters such as 'è'.
bool carattereCodice(QChar c) {
    return c.unicode() < 128 && c.isLetterOrNumber();
}

QString percorsoElenco() {
    return PercorsoProgramma(NomeFileElenco());
}

// Prefix of a code's exam settings keys: "X1" gives "EsameX1_". The trailing underscore keeps keys
// of "X12" from matching.
QString chiaveEsame(const QString& codice) {
    return QStringLiteral("Esame") + codice + QLatin1Char('_');
}

// The stem shared by all of a code's files: "X1" gives "tq_x1", so its bank is "tq_x1.bin".
QString base(const QString& codice) {
    return QStringLiteral("tq_") + codice.toLower();
}

// Proprio is set so that Scrivi writes the entry and Carica and Rimuovi treat it as the
// candidate's own.
std::shared_ptr<cConcorso> nuovo(const QString& codice, const QString& descrizione) {
    auto c = std::make_shared<cConcorso>();
    c->Codice = codice;
    c->Descrizione = descrizione;
    c->NomeFile = FileBanca(codice);
    c->Proprio = true;
    return c;
}

// Only own entries are searched, so "D" and "L" never match. The code is compared as kept, in
// capitals, without normalising; null when none matches.
std::shared_ptr<cConcorso> proprio(const QString& codice) {
    for (const auto& c : gConcorsi)
        if (c && c->Proprio && c->Codice == codice) return c;
    return nullptr;
}
} // namespace

QString NomeFileElenco() {
    return QStringLiteral("concorsi.ini");
}

QString Normalizza(const QString& codice) {
    return codice.trimmed().toUpper();
}

QString FileBanca(const QString& codice) {
    return base(codice) + QStringLiteral(".bin");
}

// Checks run in order and the first failure is returned. Existing codes are normalised too, so "
// x1" collides with a kept "X1".
QString ProblemaCodice(const QString& codice, const cConcorsi& esistenti) {
    const QString c = Normalizza(codice);
    if (c.isEmpty()) return QStringLiteral("manca il codice");
    if (c.size() > CodiceMassimo)
        return QStringLiteral("il codice ha più di %1 caratteri").arg(CodiceMassimo);
    for (const QChar ch : c)
        if (!carattereCodice(ch)) return QStringLiteral("il codice può contenere solo lettere senza accento e cifre");
    if (c == QLatin1String("D") || c == QLatin1String("L"))
        return QStringLiteral("i codici D e L sono dei concorsi del programma");
    for (const auto& e : esistenti)
        if (e && Normalizza(e->Codice) == c) return QStringLiteral("il codice %1 è già di un altro concorso").arg(c);
    return QString();
}

// Leftovers of Rimuovi, such as "tq_x1.rimosso-….bin", do not block the code; any other "tq_x1.*"
// file, such as "tq_x1.bin", does.
QString ProblemaCodiceNuovo(const QString& codice, const cConcorsi& esistenti) {
    QString p = ProblemaCodice(codice, esistenti);
    if (!p.isEmpty()) return p;
    const QString b = base(Normalizza(codice));
    const QStringList rimasti = QDir(CartellaProgramma()).entryList({b + QStringLiteral(".*")}, QDir::Files);
    for (const QString& f : rimasti)
        if (!f.startsWith(b + QStringLiteral(".rimosso-")))
            return QStringLiteral("nella cartella del programma c'è già il file %1: scegliere un altro codice").arg(f);
    return QString();
}

// The description becomes a single "descrizione=" line in concorsi.ini, so control characters and
// line or paragraph separators are refused. Surrounding blanks do not count toward the limit.
QString ProblemaDescrizione(const QString& descrizione) {
    const QString d = descrizione.trimmed();
    if (d.isEmpty()) return QStringLiteral("manca la descrizione");
    if (d.size() > DescrizioneMassima)
        return QStringLiteral("la descrizione ha più di %1 caratteri").arg(DescrizioneMassima);
    for (const QChar ch : d)
        if (ch.category() == QChar::Other_Control || ch == QChar::LineSeparator ||
            ch == QChar::ParagraphSeparator)
            return QStringLiteral("la descrizione contiene un carattere di controllo");
    return QString();
}

// Works in two passes. The first collects sections and their descriptions. The second validates
// each section against those already accepted, so of two sections with one code only the first
// survives.
cConcorsi Leggi(bool conAvvisi) {
    cConcorsi propri;
    QFile file(percorsoElenco());
    // A missing file is not an error: there are simply no own competitions yet.
    if (!file.exists()) return propri;
    const QString nome = NomeFileElenco();
    auto avvisa = [&](const QString& testo) {
        if (conAvvisi) ModAvvisi::Mostra(testo, QStringLiteral("Attenzione!"), IAvvisi::Icona::Avviso);
    };
    if (!file.open(QIODevice::ReadOnly)) {
        avvisa(QStringLiteral("I concorsi propri non possono essere letti da ") + file.fileName() +
               QStringLiteral(": ") + InItaliano(file.errorString()) + QLatin1Char('.'));
        return propri;
    }
    if (file.size() > ElencoMassimo) {
        avvisa(QStringLiteral("I concorsi propri non sono stati letti: il file ") + file.fileName() +
               QStringLiteral(" è troppo grande per essere un elenco di concorsi."));
        return propri;
    }
    // Lines are split on '\n' and trimmed later, which also removes the '\r' of files saved with
    // CRLF.
    const QStringList righe = QString::fromUtf8(file.read(ElencoMassimo)).split(u'\n');

    struct cVoce {
        int riga = 0;
        QString codice, descrizione;
        QStringList problemi;
    };
    QList<cVoce> voci;
    QStringList scartate;
    for (int i = 0; i < righe.size(); ++i) {
        const QString r = righe[i].trimmed();
        if (r.isEmpty() || r.startsWith(u';') || r.startsWith(u'#')) continue;
        if (r.startsWith(u'[')) {
            cVoce v;
            v.riga = i + 1;
            if (!r.endsWith(u']')) v.problemi << QStringLiteral("la riga del codice non si chiude con ]");
            // "[X1]" gives "X1". With no closing ']', mid(1, -1) takes the rest of the line, so
            // the report can still show the code.
            v.codice = r.mid(1, r.endsWith(u']') ? r.size() - 2 : -1).trimmed();
            voci << v;
            continue;
        }
        const qsizetype uguale = r.indexOf(u'=');
        if (voci.isEmpty()) {
            scartate << QStringLiteral("riga %1: fuori da ogni concorso; ignorata.").arg(i + 1);
            continue;
        }
        // uguale is -1 when the line has no '=' and 0 when the key is empty, as in "=abc".
        if (uguale <= 0) {
            voci.last().problemi << QStringLiteral("la riga %1 non è un'impostazione").arg(i + 1);
            continue;
        }
        // The key is matched regardless of case, and a later "descrizione" line replaces an
        // earlier one.
        if (r.left(uguale).trimmed().compare(QLatin1String("descrizione"), Qt::CaseInsensitive) == 0)
            voci.last().descrizione = r.mid(uguale + 1).trimmed();
        // other settings belong to later versions of the program: kept out of the way, not an error
    }
    for (cVoce& v : voci) {
        // Prepended so the code's problem is listed first. Only entries accepted so far count as
        // duplicates, so a damaged section does not block a later one with the same code.
        if (const QString p = ProblemaCodice(v.codice, propri); !p.isEmpty()) v.problemi.prepend(p);
        if (const QString p = ProblemaDescrizione(v.descrizione); !p.isEmpty()) v.problemi << p;
        if (!v.problemi.isEmpty()) {
            scartate << QStringLiteral("riga %1 [%2]: %3; il concorso è ignorato.")
                            .arg(v.riga)
                            .arg(v.codice.left(CodiceMassimo * 2), v.problemi.join(QStringLiteral("; ")));
            continue;
        }
        propri.push_back(nuovo(Normalizza(v.codice), v.descrizione));
    }
    if (!scartate.isEmpty())
        avvisa(QStringLiteral("Alcune voci di ") + file.fileName() + QStringLiteral(" sono danneggiate:\r\n") +
               scartate.join(QStringLiteral("\r\n")));
    return propri;
}

// Reads concorsi.ini again on each call, silently, and compares the stored bank name, such as
// "tq_x1.bin".
QString Titolo(const QString& nomeFile) {
    for (const auto& c : Leggi(false))
        if (c->NomeFile == nomeFile) return c->Descrizione;
    return TitoloEdizione;
}

// Only own entries are written, in the layout Leggi reads back; edition competitions never reach
// the file.
bool Scrivi(const cConcorsi& concorsi, QString& errore) {
    QByteArray testo = "; I concorsi propri di tormiquestquiz: [codice] e descrizione.\n";
    for (const auto& c : concorsi)
        if (c && c->Proprio)
            testo += "\n[" + c->Codice.toUtf8() + "]\ndescrizione=" + c->Descrizione.toUtf8() + '\n';
    return SalvaFile(percorsoElenco(), testo, errore);
}

// Drops null and earlier own entries while keeping edition ones in their order, so calling this
// twice adds no duplicates.
void Carica() {
    gConcorsi.erase(std::remove_if(gConcorsi.begin(), gConcorsi.end(),
                                   [](const auto& c) { return !c || c->Proprio; }),
                    gConcorsi.end());
    for (const auto& c : Leggi())
        gConcorsi.push_back(c);
}

// The code is checked against all of gConcorsi, edition entries included. The work is done on a
// copy, so a failed write leaves gConcorsi unchanged.
bool Aggiungi(const QString& codice, const QString& descrizione, QString& errore) {
    errore = ProblemaCodice(codice, gConcorsi);
    if (errore.isEmpty()) errore = ProblemaDescrizione(descrizione);
    if (!errore.isEmpty()) return false;
    cConcorsi dopo = gConcorsi;
    dopo.push_back(nuovo(Normalizza(codice), descrizione.trimmed()));
    if (!Scrivi(dopo, errore)) return false;
    gConcorsi = dopo;
    return true;
}

bool Rinomina(const QString& codice, const QString& descrizione, QString& errore) {
    const auto c = proprio(codice);
    if (!c) {
        errore = QStringLiteral("il concorso %1 non è tra i concorsi propri").arg(codice);
        return false;
    }
    errore = ProblemaDescrizione(descrizione);
    if (!errore.isEmpty()) return false;
    const QString prima = c->Descrizione;
    // Scrivi reads the shared object through gConcorsi, so the new text is set in place and
    // restored if the write fails.
    c->Descrizione = descrizione.trimmed();
    if (Scrivi(gConcorsi, errore)) return true;
    c->Descrizione = prima;
    return false;
}

// Order of steps: rename the files, write the exam file, then write concorsi.ini. gConcorsi and
// the settings store change only after all three succeed, and any failure runs annulla first.
bool Rimuovi(const QString& codice, const QDateTime& quando, QStringList& spostati, QString& errore) {
    spostati.clear();
    const auto c = proprio(codice);
    if (!c) {
        errore = QStringLiteral("il concorso %1 non è tra i concorsi propri").arg(codice);
        return false;
    }
    const QString b = base(c->Codice), cartella = CartellaProgramma();
    QDir dir(cartella);
    QStringList nomi;
    // Files of earlier removals are left out so that they are not renamed a second time.
    for (const QString& f : dir.entryList({b + QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
        if (!f.startsWith(b + QStringLiteral(".rimosso-"))) nomi << f;
    QStringList chiavi;
    for (const QString& k : ModImpostazioni::Chiavi())
        if (k.startsWith(chiaveEsame(c->Codice))) chiavi << k;

    // A stamp no earlier removal took, for every file at once.
    QString marca = QStringLiteral(".rimosso-") + quando.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // A stamp is free when none of the renamed names it would give exists, nor its .esame.ini
    // file.
    auto libero = [&](const QString& m) {
        for (const QString& f : nomi)
            if (dir.exists(b + m + f.mid(b.size()))) return false;
        return !dir.exists(b + m + QStringLiteral(".esame.ini"));
    };
    // Two removals in the same second: the second becomes ".rimosso-20261213-190501-2", then "-3",
    // and so on.
    for (int n = 2; !libero(marca); ++n)
        marca = QStringLiteral(".rimosso-") + quando.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                QLatin1Char('-') + QString::number(n);

    QStringList fatti; // pairs: old, new
    // Renames are reversed newest first. The exam file is deleted in case it was already written.
    auto annulla = [&] {
        for (qsizetype i = fatti.size() - 2; i >= 0; i -= 2)
            dir.rename(fatti[i + 1], fatti[i]);
        QFile::remove(dir.filePath(b + marca + QStringLiteral(".esame.ini")));
    };
    for (const QString& f : nomi) {
        // The part after the stem is kept: "tq_x.bin" becomes "tq_x.rimosso-20261213-190501.bin".
        const QString nuovoNome = b + marca + f.mid(b.size());
        if (!dir.rename(f, nuovoNome)) {
            annulla();
            errore = QStringLiteral("il file %1 non può essere rinominato in %2").arg(f, nuovoNome);
            return false;
        }
        fatti << f << nuovoNome;
    }
    if (!chiavi.isEmpty()) {
        // The exam settings are kept as "key=value" lines under one section.
        QByteArray esame = "[ZUZIZA]\n";
        for (const QString& k : chiavi)
            esame += k.toUtf8() + '=' + ModImpostazioni::Leggi(k).toUtf8() + '\n';
        if (!SalvaFile(dir.filePath(b + marca + QStringLiteral(".esame.ini")), esame, errore)) {
            annulla();
            return false;
        }
    }
    cConcorsi dopo;
    // Entries are compared by pointer, so only the object proprio found is dropped.
    for (const auto& e : gConcorsi)
        if (e != c) dopo.push_back(e);
    if (!Scrivi(dopo, errore)) {
        annulla();
        return false;
    }
    gConcorsi = dopo;
    // Keys are deleted only once their copy in the exam file and the new list are both on disk.
    for (const QString& k : chiavi)
        ModImpostazioni::Rimuovi(k);
    // Odd positions of fatti hold the new names.
    for (qsizetype i = 1; i < fatti.size(); i += 2)
        spostati << fatti[i];
    if (!chiavi.isEmpty()) spostati << b + marca + QStringLiteral(".esame.ini");
    return true;
}

} // namespace ModConcorsi
