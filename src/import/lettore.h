#pragma once

#include "import/documento.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

// Reading a published bank, whatever its format, into questions with their problems. One reader per
// format behind one interface; cLettori tries them in turn. The wizard and `tqbanca importa` start here.
namespace Import {

class IAvanzamento;

// How a document shows the correct answer.
enum class Chiave {
    Auto,      // found out from the document
    Grassetto, // the answer printed in bold
    Segno,     // a sign before or after the answer: * # ✓ ✔ > "(esatta)"
    Riga,      // "Risposta esatta: B" after the answers
    Prima,     // always the first answer
    Tabella,   // a table of number and letter at the end, or in a second file
    Colonna,   // a spreadsheet's column, an interchange format's own mark
};
// "auto", "grassetto", "segno", "riga", "prima", "tabella", "colonna".
QString NomeChiave(Chiave chiave);
bool ChiaveDaNome(const QString& nome, Chiave& chiave); // false for an unknown name

struct Opzioni {
    QString formato = QStringLiteral("auto"); // or a reader's name
    Chiave chiave = Chiave::Auto;
    QString fileChiave;                  // a second file with the key table (with Chiave::Tabella or Auto)
    QString argomento;                   // the topic of questions without a heading; empty: the file's name
    bool primoFoglio = false;            // spreadsheets: the first sheet only, not every sheet as a topic
    IAvanzamento* avanzamento = nullptr; // progress and cancel; may be null
};

// What a document gave.
struct Lettura {
    QString formato;               // the reader that read it
    Chiave chiave = Chiave::Auto;  // the convention used, as found or as asked
    QStringList argomenti;         // the topics, in order of first use
    QVector<QuesitoLetto> quesiti; // in document order, with their problems
    QStringList avvisi;            // remarks on the whole document ("nessuna chiave trovata ...")

    qsizetype Buoni() const;    // questions without problems
    qsizetype Problemi() const; // problems of all questions together
};

// One format.
class ILettore {
public:
    virtual ~ILettore() = default;
    virtual QString Nome() const = 0; // "pdf", "docx", ..., the value of --formato
    // How sure the reader is that it can read the file: 0 not at all, 1 by its name only, 2 by the
    // first bytes (up to 64 KB, already read into `inizio`).
    virtual int Riconosce(const QString& percorso, const QByteArray& inizio) const = 0;
    // Reads the whole file; false with an Italian message when it cannot be read as this format.
    virtual bool Leggi(const QString& percorso, const Opzioni& opzioni, Lettura& lettura,
                       QString& errore) const = 0;
};

// Every reader of the program, tried in turn.
class cLettori {
public:
    cLettori();
    ~cLettori();

    // "auto" and then each reader's name, as --formato takes them.
    QStringList Formati() const;
    const ILettore* Lettore(const QString& nome) const; // null for an unknown name
    // The reader the file looks like (by content first, then by its name); null when none fits,
    // with the reason in `errore`.
    const ILettore* Riconosci(const QString& percorso, QString& errore) const;
    // Reads with the reader named in opzioni.formato, or the one Riconosci finds. The topic of
    // questions without a heading defaults to the file's name.
    bool Leggi(const QString& percorso, const Opzioni& opzioni, Lettura& lettura, QString& errore) const;

private:
    std::vector<std::unique_ptr<ILettore>> m_lettori;
};

// The default topic for a file: the option, or the file's name without its extension.
QString ArgomentoPredefinito(const QString& percorso, const Opzioni& opzioni);

// The key from the answers a document marks as correct (1-based): one is the key, several are
// "due risposte esatte", none leaves the key unknown.
void SegnaEsatte(QuesitoLetto& quesito, const QVector<int>& esatte);

// Checks shared by every reader, run when a reader is done: "numero ripetuto", "domanda vuota",
// "meno di due risposte", "più di cinque risposte", and the topics in order of first use. Problems
// found by the reader itself (the key) stay, each once.
void Controlla(Lettura& lettura, const QString& argomentoPredefinito);

} // namespace Import
