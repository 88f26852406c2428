/*
 * Moves questions between the import's in-memory form (Lettura, QuesitoLetto) and an installed
 * bank file. ScriviBanca keeps only sound questions, picks the gazette numbering and gathers the
 * topics. It then writes tagged one-line records through cCompilatore, cancelling the whole file
 * with Annulla if any line is refused. Pictures are stored as files beside the bank. LeggiBanca
 * goes the other way through cDocumento, decoding each field and loading pictures back from the
 * img folder. ImpostaEsatta is the manual repair applied to a question before writing.
 */
#include "import/banca.h"

#include "bank/cargomento.h"
#include "bank/cdocumento.h"
#include "bank/modencoding.h"
#include "bank/sorgente.h"
#include "common/salvataggio.h"
#include "common/testo1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace Import {
namespace {
// Picks the extension from the leading magic bytes; anything unrecognised becomes "bin".
QString estensioneImmagine(const QByteArray& b) {
    if (b.startsWith("GIF8")) return QStringLiteral("gif");
    if (b.startsWith("\x89PNG")) return QStringLiteral("png");
    if (b.startsWith("\xFF\xD8")) return QStringLiteral("jpg");
    if (b.startsWith("BM")) return QStringLiteral("bmp");
    return QStringLiteral("bin");
}

// A payload on one line: the markup carries line breaks as "<br>", nothing else may break it.
QString unaRiga(const QString& t) {
    QString r = t;
    // "\r\n" is replaced first so a Windows break becomes one "<br>", not two. A lone "\r" left
    // afterwards becomes a blank.
    r.replace(QLatin1String("\r\n"), QLatin1String("<br>"))
        .replace(u'\n', QLatin1String("<br>"))
        .replace(u'\r', u' ');
    return r.trimmed();
}

// A topic title the bank can hold: Windows-1252, one line.
QString titolo(const QString& t) {
    QString r = t.simplified();
    bool ok = false;
    // When the simplified title does not convert cleanly (ok false), it is replaced by its round
    // trip through Windows-1252. An empty result falls back to "Generale".
    AWindows1252(r, &ok);
    if (!ok) r = DaWindows1252(AWindows1252(r));
    return r.isEmpty() ? QStringLiteral("Generale") : r;
}

QString testo(const cQuesito& q, cQuesito::Campo c) {
    // The stored field is decoded from the bank's encoding, then from Windows-1252, and trimmed.
    return DaWindows1252(ModEncoding::Decode(q.Testo(c))).trimmed();
}

// Returns true only when a GIF for this gazette number is in place, which is what lets the caller
// write "IM:1". Other formats are saved but return false with a warning.
bool salvaImmagine(const QString& cartella, qint32 gazzetta, const QByteArray& byte, Scrittura& esito) {
    const QString e = estensioneImmagine(byte);
    const QString relativo = QStringLiteral("img/dom%1.%2").arg(gazzetta).arg(e);
    const QString percorso = QDir(cartella).filePath(relativo);
    QFile gia(percorso);
    if (gia.exists()) {
        // An existing file with the very same bytes counts as saved. Different bytes are never
        // overwritten: a warning is added instead.
        if (gia.open(QIODevice::ReadOnly) && gia.readAll() == byte) return e == QLatin1String("gif");
        esito.avvisi
            << QStringLiteral("domanda %1: immagine non salvata, %2 esiste già").arg(gazzetta).arg(relativo);
        return false;
    }
    QString errore;
    if (!QDir(cartella).mkpath(QStringLiteral("img")) || !SalvaFile(percorso, byte, errore)) {
        esito.avvisi << QStringLiteral("domanda %1: immagine non salvata in %2: %3")
                            .arg(gazzetta)
                            .arg(relativo,
                                 errore.isEmpty() ? QStringLiteral("cartella non scrivibile") : errore);
        return false;
    }
    if (e != QLatin1String("gif")) {
        esito.avvisi << QStringLiteral("domanda %1: immagine %2 salvata come %3: il programma mostra solo le "
                                       "immagini GIF")
                            .arg(gazzetta)
                            .arg(e.toUpper(), relativo);
        return false;
    }
    return true;
}
} // namespace

bool ImpostaEsatta(QuesitoLetto& q, int esatta) {
    // The number is 1-based. With three answers, 4 is refused and 3 is accepted. Both key-related
    // problems are dropped, so a question left with no other problem becomes writable.
    if (esatta < 1 || esatta > q.risposte.size()) return false;
    q.esatta = esatta;
    q.problemi.removeAll(QStringLiteral("nessuna risposta esatta"));
    q.problemi.removeAll(QStringLiteral("due risposte esatte"));
    return true;
}

bool ScriviBanca(const Lettura& lettura, const QString& banca, Scrittura& esito, QString& errore) {
    esito = Scrittura();
    QVector<const QuesitoLetto*> buoni;
    // A question is written only with no problems, a correct answer within its answers, and at
    // most five answers.
    for (const QuesitoLetto& q : lettura.quesiti)
        if (q.problemi.isEmpty() && q.esatta >= 1 && q.esatta <= q.risposte.size() && q.risposte.size() <= 5)
            buoni << &q;
    if (buoni.isEmpty()) {
        errore = QStringLiteral("nessun quesito senza problemi da scrivere");
        return false;
    }
    // The official numbers, when they can tell the questions apart.
    QSet<qint32> numeri;
    // Official numbers are used only when every written question has a positive one and no two
    // share it. A single 0, or two questions both numbered 12, switches all of them to 1, 2, 3...
    bool ufficiali = true;
    for (const QuesitoLetto* q : buoni)
        if (q->numeroUfficiale <= 0 || numeri.contains(q->numeroUfficiale)) {
            ufficiali = false;
            break;
        } else {
            numeri.insert(q->numeroUfficiale);
        }
    cArgomenti argomenti;
    // The answer count starts at 2 and rises to the largest question. It is written as "NR:" only
    // when it differs from 4: if every question has three answers, "NR:3" goes out.
    int risposte = 2;
    for (const QuesitoLetto* q : buoni) {
        // Titles go through titolo both here and in the lookup below, so the same topic text
        // always finds the same code.
        argomenti.Add(titolo(q->argomento));
        risposte = qMax(risposte, int(q->risposte.size()));
    }

    cCompilatore c(banca);
    // If the compiler cannot open the bank, the call fails and nothing is written.
    if (!c.Aperto(errore)) return false;
    QStringList problemi;
    // Every line goes through c.Riga, and whatever it reports is collected. Writing goes on after
    // a refusal; only the first report becomes the error.
    auto riga = [&](const QString& tag, const QString& carico) { problemi << c.Riga(tag + unaRiga(carico)); };
    for (const auto& a : argomenti)
        riga(QStringLiteral("AM:"), a->Descrizione);
    if (risposte != 4) riga(QStringLiteral("NR:"), QString::number(risposte));
    const QString cartella = QFileInfo(banca).absolutePath();
    qint32 progressivo = 0;
    for (const QuesitoLetto* q : buoni) {
        // Sequential numbers advance only over written questions, so the first one written gets 1.
        const qint32 gazzetta = ufficiali ? q->numeroUfficiale : ++progressivo;
        const qint32 argomento = argomenti.Item(titolo(q->argomento))->Codice;
        // The record carries gazette, topic code, 2 and the correct answer: question 12 of topic 3
        // with answer 1 gives "QI:12,3,2,1".
        riga(QStringLiteral("QI:"), QStringLiteral("%1,%2,2,%3").arg(gazzetta).arg(argomento).arg(q->esatta));
        riga(QStringLiteral("QD:"), q->testo);
        if (!q->brano.trimmed().isEmpty()) riga(QStringLiteral("LE:"), q->brano);
        if (!q->spiegazione.trimmed().isEmpty()) riga(QStringLiteral("HI:"), q->spiegazione);
        if (!q->immagine.isEmpty() && salvaImmagine(cartella, gazzetta, q->immagine, esito))
            riga(QStringLiteral("IM:"), QStringLiteral("1"));
        for (int r = 0; r < q->risposte.size(); ++r)
            riga(QStringLiteral("R%1:").arg(r + 1), q->risposte[r]);
    }
    if (!problemi.isEmpty()) {
        // One refused line cancels the whole bank through Annulla, keeping "whole or not at all".
        c.Annulla();
        errore = problemi.first();
        return false;
    }
    if (!c.Chiudi(errore)) return false;
    esito.quesiti = buoni.size();
    esito.argomenti = argomenti.Count();
    return true;
}

bool LeggiBanca(const QString& banca, Lettura& lettura, QString& errore) {
    QFile f(banca);
    // The file is opened only to give a readable Italian message when it cannot be read.
    // LoadFromText then reads it by path itself.
    if (!f.open(QIODevice::ReadOnly)) {
        errore = QStringLiteral("impossibile leggere %1: %2").arg(banca, InItaliano(f.errorString()));
        return false;
    }
    f.close();
    cDocumento d;
    d.LoadFromText(banca);
    lettura = Lettura();
    lettura.formato = QStringLiteral("banca");
    lettura.chiave = Chiave::Colonna;
    const QDir cartella = QFileInfo(banca).absoluteDir();
    for (const auto& a : *d.Argomenti())
        lettura.argomenti << a->Descrizione;
    for (const auto& q : *d.Quesiti()) {
        QuesitoLetto l;
        l.numeroUfficiale = q->IDGazzetta;
        l.numero = QString::number(q->IDGazzetta);
        l.argomento = q->Argomento() ? q->Argomento()->Descrizione : QString();
        l.testo = testo(*q, cQuesito::CampoDescrizione);
        l.brano = testo(*q, cQuesito::CampoBrano);
        l.spiegazione = testo(*q, cQuesito::CampoHint);
        int ultima = 0;
        // Scans up to the bank's answer count, bounded to 1..5, for the last non-empty answer.
        // Empty answers before it are kept: if 1, 2 and 4 are filled, four answers come back, the
        // third empty.
        for (int r = 1; r <= qBound(1, d.NumRisposte(), 5); ++r)
            if (!testo(*q, cQuesito::Campo(cQuesito::CampoRisposta1 + r - 1)).isEmpty()) ultima = r;
        for (int r = 1; r <= ultima; ++r)
            l.risposte << testo(*q, cQuesito::Campo(cQuesito::CampoRisposta1 + r - 1));
        // The correct answer is copied unchecked; ScriviBanca later filters out any that falls
        // outside the answers.
        l.esatta = q->RispostaCorretta;
        if (!q->TestoVuoto(cQuesito::CampoImmagine)) {
            // Only the .gif name is looked up, so pictures that ScriviBanca saved under another
            // extension are not read back.
            QFile img(cartella.filePath(QStringLiteral("img/dom%1.gif").arg(q->IDGazzetta)));
            if (img.open(QIODevice::ReadOnly)) l.immagine = img.readAll();
        }
        // The location uses the question's internal code, not its gazette number.
        l.dove = QStringLiteral("quesito %1").arg(q->Codice);
        lettura.quesiti << l;
    }
    return true;
}

} // namespace Import
