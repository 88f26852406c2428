/*
 * Chooses a reader for a file and runs it, then applies the checks every reader shares. cLettori
 * holds one reader per format. Riconosci reads the file's first 64 KB and asks each reader for a
 * score. Leggi resets the Lettura, records the chosen reader's name, lets the reader fill the
 * Lettura and then runs Controlla. Readers of text documents pass through lista(), which loads an
 * optional separate key file before handing the lines to LeggiLista. Controlla then rebuilds each
 * question's problem list, settles its key and merges topics that differ only in case.
 */
#include "import/lettore.h"

#include "import/contenitori.h"
#include "import/lista.h"
#include "import/piattaforme.h"
#include "import/tabella.h"

#include "common/salvataggio.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace Import {
namespace {
// Indexed by int(Chiave) in NomeChiave and turned back with Chiave(i) in ChiaveDaNome, so the
// order must match the enum's order exactly.
const char* const NomiChiave[] = {"auto", "grassetto", "segno", "riga", "prima", "tabella", "colonna"};

// A negative `massimo` reads the whole file, otherwise at most that many bytes. An error on open
// or on read fails with the file's path in the message.
bool leggiFile(const QString& percorso, QByteArray& byte, QString& errore, qint64 massimo = -1) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        errore = QStringLiteral("impossibile leggere %1: %2").arg(percorso, InItaliano(f.errorString()));
        return false;
    }
    byte = massimo < 0 ? f.readAll() : f.read(massimo);
    if (f.error() != QFileDevice::NoError) {
        errore = QStringLiteral("impossibile leggere %1: %2").arg(percorso, InItaliano(f.errorString()));
        return false;
    }
    return true;
}

QString estensione(const QString& percorso) {
    return QFileInfo(percorso).suffix().toLower();
}

// A text document from any file that holds one: PDF, DOCX, ODT, or plain text.
bool testoDaFile(const QString& percorso, Testo& testo, QString& errore) {
    // The container is judged by content, not extension. A recognised container that is not a text
    // document is rejected, and an empty result means the bytes are decoded as plain lines.
    const QString c = ContenitoreDaContenuto(percorso);
    if (c == QLatin1String("pdf")) return LeggiPdf(percorso, testo, errore);
    if (c == QLatin1String("docx")) return LeggiDocx(percorso, testo, errore);
    if (c == QLatin1String("odt")) return LeggiOdt(percorso, testo, errore);
    if (!c.isEmpty()) {
        errore = QStringLiteral("%1 non è un documento di testo").arg(percorso);
        return false;
    }
    QByteArray byte;
    if (!leggiFile(percorso, byte, errore)) return false;
    testo = TestoDaRighe(DecodificaTesto(byte));
    return true;
}

// The separate key, when one is given.
bool chiaveEsterna(const Opzioni& o, ChiaveEsterna& chiave, QString& errore) {
    // Without a key file this succeeds and leaves `chiave` empty; LeggiLista then gets a null
    // pointer from lista().
    if (o.fileChiave.isEmpty()) return true;
    Testo t;
    if (!testoDaFile(o.fileChiave, t, errore)) return false;
    chiave = LeggiChiave(t);
    // A key file given but holding no "number letter" pair is an error, not an empty key.
    if (chiave.isEmpty()) {
        errore = QStringLiteral("%1 non contiene una chiave (righe come \"1 B\")").arg(o.fileChiave);
        return false;
    }
    return true;
}

bool lista(const Testo& t, const QString& percorso, const Opzioni& o, Lettura& l, QString& errore) {
    ChiaveEsterna esterna;
    if (!chiaveEsterna(o, esterna, errore)) return false;
    Opzioni opzioni = o;
    // A separate key file only makes sense as a table, so Auto becomes Tabella; an explicit choice
    // by the user is kept.
    if (!o.fileChiave.isEmpty() && o.chiave == Chiave::Auto) opzioni.chiave = Chiave::Tabella;
    return LeggiLista(t, opzioni, ArgomentoPredefinito(percorso, o),
                      o.fileChiave.isEmpty() ? nullptr : &esterna, l, errore);
}

// The containers of contenitori.h: a document (read as a list) or a workbook (read as a table).
template <typename Contenuto, bool (*Apri)(const QString&, Contenuto&, QString&)>
class cLettoreContenitore : public ILettore {
public:
    explicit cLettoreContenitore(const char* nome) : m_nome(QString::fromLatin1(nome)) {}
    QString Nome() const override { return m_nome; }
    // Score 2 when the content identifies this very container, 1 when only the extension matches.
    int Riconosce(const QString& percorso, const QByteArray&) const override {
        if (ContenitoreDaContenuto(percorso) == m_nome) return 2;
        return estensione(percorso) == m_nome ? 1 : 0;
    }
    // Apri fills the container, and the overload chosen by Contenuto's type decides whether it is
    // read as a list or as sheets.
    bool Leggi(const QString& percorso, const Opzioni& o, Lettura& l, QString& errore) const override {
        Contenuto c;
        return Apri(percorso, c, errore) && Leggi(c, percorso, o, l, errore);
    }

private:
    static bool Leggi(const Testo& t, const QString& percorso, const Opzioni& o, Lettura& l,
                      QString& errore) {
        return lista(t, percorso, o, l, errore);
    }
    static bool Leggi(const QVector<Foglio>& f, const QString& percorso, const Opzioni& o, Lettura& l,
                      QString& errore) {
        return LeggiFogli(f, o, ArgomentoPredefinito(percorso, o), l, errore);
    }
    QString m_nome;
};
// CSV and plain text: a table when its first line is a header, otherwise a numbered list.
class cLettoreCsv : public ILettore {
public:
    QString Nome() const override { return QStringLiteral("csv"); }
    // Score 2 when the decoded first bytes show a table separator; otherwise the extensions csv,
    // txt or tsv give 1.
    int Riconosce(const QString& percorso, const QByteArray& inizio) const override {
        if (!SeparatoreTabella(DecodificaTesto(inizio)).isNull()) return 2;
        const QString e = estensione(percorso);
        return e == QLatin1String("csv") || e == QLatin1String("txt") || e == QLatin1String("tsv") ? 1 : 0;
    }
    bool Leggi(const QString& percorso, const Opzioni& o, Lettura& l, QString& errore) const override {
        QByteArray byte;
        if (!leggiFile(percorso, byte, errore)) return false;
        const QString testo = DecodificaTesto(byte);
        const QChar s = SeparatoreTabella(testo);
        // No separator found in the whole text: the lines are read as a numbered list instead of a
        // table.
        if (s.isNull()) return lista(TestoDaRighe(testo), percorso, o, l, errore);
        return LeggiFogli({Foglio{QString(), LeggiCsv(testo, s)}}, o, ArgomentoPredefinito(percorso, o), l,
                          errore);
    }
};

// The interchange formats of learning platforms, read from the whole file.
class cLettorePiattaforma : public ILettore {
public:
    using Funzione = bool (*)(const QByteArray&, const QString&, Lettura&, QString&);
    using Prova = bool (*)(const QByteArray&);
    cLettorePiattaforma(const char* nome, Funzione f, Prova p, QStringList estensioni)
        : m_nome(QString::fromLatin1(nome)), m_f(f), m_p(p), m_estensioni(std::move(estensioni)) {}
    QString Nome() const override { return m_nome; }
    // The platform's own test on the first bytes gives 2; its extensions give only 1.
    int Riconosce(const QString& percorso, const QByteArray& inizio) const override {
        if (m_p(inizio)) return 2;
        return m_estensioni.contains(estensione(percorso)) ? 1 : 0;
    }
    bool Leggi(const QString& percorso, const Opzioni& o, Lettura& l, QString& errore) const override {
        QByteArray byte;
        return leggiFile(percorso, byte, errore) && m_f(byte, ArgomentoPredefinito(percorso, o), l, errore);
    }

private:
    QString m_nome;
    Funzione m_f;
    Prova m_p;
    QStringList m_estensioni;
};
} // namespace

QString NomeChiave(Chiave chiave) {
    return QString::fromLatin1(NomiChiave[int(chiave)]);
}

bool ChiaveDaNome(const QString& nome, Chiave& chiave) {
    for (int i = 0; i < int(sizeof(NomiChiave) / sizeof(NomiChiave[0])); ++i)
        if (nome == QLatin1String(NomiChiave[i])) {
            chiave = Chiave(i);
            return true;
        }
    return false;
}

// For example, three questions with 0, 2 and 1 problems give Buoni 1 and Problemi 3.
qsizetype Lettura::Buoni() const {
    qsizetype n = 0;
    for (const QuesitoLetto& q : quesiti)
        n += q.problemi.isEmpty() ? 1 : 0;
    return n;
}

qsizetype Lettura::Problemi() const {
    qsizetype n = 0;
    for (const QuesitoLetto& q : quesiti)
        n += q.problemi.size();
    return n;
}

// The trimmed option wins; otherwise the name without its last extension ("banca.v2.pdf" gives
// "banca.v2"), or "Generale" when that is empty.
QString ArgomentoPredefinito(const QString& percorso, const Opzioni& opzioni) {
    if (!opzioni.argomento.trimmed().isEmpty()) return opzioni.argomento.trimmed();
    const QString nome = QFileInfo(percorso).completeBaseName();
    return nome.isEmpty() ? QStringLiteral("Generale") : nome;
}

// With no marked answer, nothing is changed, so an earlier esatta stays.
void SegnaEsatte(QuesitoLetto& q, const QVector<int>& esatte) {
    if (esatte.size() == 1)
        q.esatta = esatte[0];
    else if (esatte.size() > 1)
        q.problemi << QStringLiteral("due risposte esatte");
}

// Rebuilds each question's problem list from scratch, so it can run on any reader's output. It
// also fixes the topic spellings and fills lettura.argomenti.
void Controlla(Lettura& lettura, const QString& argomentoPredefinito) {
    QHash<qint32, int> numeri;
    lettura.argomenti.clear();
    QHash<QString, int> argomenti; // case-folded, as the bank's topics
    for (QuesitoLetto& q : lettura.quesiti) {
        QStringList p;
        // Read before `problemi` is replaced, since that list is rebuilt below.
        const bool due = q.problemi.contains(QStringLiteral("due risposte esatte"));
        // An index past the answers, or one pointing at a blank answer, is cleared. For example,
        // esatta 4 with three answers becomes 0 and the question gets "nessuna risposta esatta".
        if (q.esatta > q.risposte.size() || (q.esatta > 0 && q.risposte[q.esatta - 1].trimmed().isEmpty()))
            q.esatta = 0;
        if (q.esatta == 0 && !due) p << QStringLiteral("nessuna risposta esatta");
        if (due) p << QStringLiteral("due risposte esatte");
        if (q.risposte.size() < 2) p << QStringLiteral("meno di due risposte");
        if (q.risposte.size() > 5) p << QStringLiteral("più di cinque risposte");
        // The first use of a number sees a count of 0 and passes; each later use is flagged.
        // Numbers of 0 or less are never counted.
        if (q.numeroUfficiale > 0 && numeri[q.numeroUfficiale]++ > 0) p << QStringLiteral("numero ripetuto");
        if (q.testo.trimmed().isEmpty()) p << QStringLiteral("domanda vuota");
        // The reader's own problems follow the shared ones, each text once.
        for (const QString& x : q.problemi)
            if (!p.contains(x)) p << x;
        q.problemi = p;
        if (q.argomento.trimmed().isEmpty()) q.argomento = argomentoPredefinito;
        q.argomento = q.argomento.simplified();
        // Topics are matched by case-folded text, and the first spelling met is kept. "Storia"
        // followed by "STORIA" leaves both questions on "Storia".
        const QString k = q.argomento.toCaseFolded();
        if (!argomenti.contains(k)) {
            argomenti.insert(k, int(lettura.argomenti.size()));
            lettura.argomenti << q.argomento;
        } else {
            q.argomento = lettura.argomenti[argomenti.value(k)];
        }
    }
}

// The order matters: Riconosci keeps the first reader with the highest score, and Formati lists
// readers in this order.
cLettori::cLettori() {
    m_lettori.push_back(std::make_unique<cLettoreContenitore<Testo, &LeggiPdf>>("pdf"));
    m_lettori.push_back(std::make_unique<cLettoreContenitore<Testo, &LeggiDocx>>("docx"));
    m_lettori.push_back(std::make_unique<cLettoreContenitore<Testo, &LeggiOdt>>("odt"));
    m_lettori.push_back(std::make_unique<cLettoreContenitore<QVector<Foglio>, &LeggiXlsx>>("xlsx"));
    m_lettori.push_back(std::make_unique<cLettoreContenitore<QVector<Foglio>, &LeggiOds>>("ods"));
    m_lettori.push_back(std::make_unique<cLettoreCsv>());
    m_lettori.push_back(std::make_unique<cLettorePiattaforma>("aiken", &LeggiAiken, &SembraAiken,
                                                              QStringList{QStringLiteral("aiken")}));
    m_lettori.push_back(std::make_unique<cLettorePiattaforma>("gift", &LeggiGift, &SembraGift,
                                                              QStringList{QStringLiteral("gift")}));
    m_lettori.push_back(std::make_unique<cLettorePiattaforma>("moodle", &LeggiMoodle, &SembraMoodle,
                                                              QStringList{QStringLiteral("xml")}));
}

cLettori::~cLettori() = default;

QStringList cLettori::Formati() const {
    QStringList f{QStringLiteral("auto")};
    for (const auto& l : m_lettori)
        f << l->Nome();
    return f;
}

const ILettore* cLettori::Lettore(const QString& nome) const {
    for (const auto& l : m_lettori)
        if (l->Nome() == nome) return l.get();
    return nullptr;
}

const ILettore* cLettori::Riconosci(const QString& percorso, QString& errore) const {
    QByteArray inizio;
    // 1 << 16 is 65536 bytes, the same start every Riconosce receives.
    if (!leggiFile(percorso, inizio, errore, 1 << 16)) return nullptr;
    if (inizio.isEmpty()) {
        errore = QStringLiteral("il file %1 è vuoto").arg(percorso);
        return nullptr;
    }
    // The interchange formats before the plain text they are written in: each says it by content.
    const ILettore* meglio = nullptr;
    int punti = 0;
    for (const auto& l : m_lettori) {
        const int p = l->Riconosce(percorso, inizio);
        // Strict comparison, so on a tie the reader registered first wins.
        if (p > punti) {
            punti = p;
            meglio = l.get();
        }
    }
    // When no reader scores, a start without NUL bytes is taken as text and given to the csv
    // reader, which reads it as a list.
    if (!meglio) {
        // Any other text is read as a numbered list.
        if (!inizio.contains('\0')) return Lettore(QStringLiteral("csv"));
        errore = QStringLiteral("formato di %1 non riconosciuto").arg(percorso);
    }
    return meglio;
}

bool cLettori::Leggi(const QString& percorso, const Opzioni& opzioni, Lettura& lettura,
                     QString& errore) const {
    const ILettore* l = nullptr;
    // An empty format counts as "auto".
    if (opzioni.formato.isEmpty() || opzioni.formato == QLatin1String("auto")) {
        l = Riconosci(percorso, errore);
        if (!l) return false;
    } else if (!(l = Lettore(opzioni.formato))) {
        errore = QStringLiteral("formato sconosciuto \"%1\"").arg(opzioni.formato);
        return false;
    }
    // Cleared so that nothing from an earlier read survives; the format is set before the reader
    // runs.
    lettura = Lettura();
    lettura.formato = l->Nome();
    if (!l->Leggi(percorso, opzioni, lettura, errore)) return false;
    // Run only when the reader succeeded, so a failed read leaves the Lettura unchecked.
    Controlla(lettura, ArgomentoPredefinito(percorso, opzioni));
    return true;
}

} // namespace Import
