/*
 * Turns a bank's history store into semicolon-separated CSV for spreadsheets, as one table of
 * tests or one of answers. Apri opens the store beside the current bank file, and Csv picks the
 * table. The answer table is built either from a list already read or streamed through
 * PerOgniRisposta in blocks of about 64 KiB handed to a writer, so a long history need not be held
 * whole. Both paths share the header, the per-answer record writer and one cOraLocale, which
 * caches the local offset from UTC for each quarter hour.
 */
#include "esportastoria.h"

#include "common/csv.h"
#include "compose/estrazione.h"
#include "state/modglobal.h"

#include <QFileInfo>
#include <charconv>
#include <cstdio>
#include <algorithm>

namespace {
// Local time in the form Italian spreadsheets read as a date and time.
QString ora(const QDateTime& t) {
    return t.isValid() ? t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}
// Local times written as ora() writes them, asking the system for the offset from UTC once per quarter
// of an hour of answers (every change of offset falls on one) instead of once per answer.
class cOraLocale {
public:
    void Aggiungi(QByteArray& riga, qint64 ms) {
        constexpr qint64 Quarto = 15 * 60 * 1000;
        // Floor division, so times before the epoch fall in the quarter below: ms = -1 gives
        // quarter -1, not 0.
        const qint64 quarto = ms >= 0 ? ms / Quarto : -((-ms + Quarto - 1) / Quarto);
        if (!m_valido || quarto != m_quarto) {
            const qint64 inizio = quarto * Quarto;
            // The offset is asked at both ends of the quarter. If they differ, the quarter holds a
            // change, so every time in it skips the cache and is converted directly.
            const int a = scarto(inizio), b = scarto(inizio + Quarto - 1);
            m_valido = a == b;
            m_quarto = quarto;
            m_scarto = a;
        }
        if (!m_valido) { // a change of offset inside it: this time asked as it is
            riga.append(ora(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)).toUtf8());
            return;
        }
        // Adds the offset and removes the millisecond part, floored, so the division is exact.
        // Example: ms = 1500 with offset 3600 gives (1500 + 3600000 - 500) / 1000 = 3601 s. For ms
        // = -1 it gives -1 s, not 0.
        const qint64 secondi = (ms + qint64(m_scarto) * 1000 - (((ms % 1000) + 1000) % 1000)) / 1000;
        // Floor division into days, so resto always stays within 0..86399. The added constant is
        // the Julian day of 1970-01-01, which QDate::fromJulianDay expects.
        const qint64 giorni = secondi >= 0 ? secondi / 86400 : -((-secondi + 86399) / 86400);
        const qint64 resto = secondi - giorni * 86400;
        const QDate d = QDate::fromJulianDay(giorni + 2440588);
        char testo[32];
        const int n = std::snprintf(testo, sizeof testo, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(),
                                    d.day(), int(resto / 3600), int(resto / 60 % 60), int(resto % 60));
        riga.append(testo, n);
    }

private:
    static int scarto(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime().offsetFromUtc(); }
    qint64 m_quarto = 0;
    int m_scarto = 0;
    bool m_valido = false;
};

QByteArray intestazioneRisposte() {
    return ModCsv::Bom +
           ModCsv::Riga({QStringLiteral("Test"), QStringLiteral("Posizione"), QStringLiteral("Codice"),
                         QStringLiteral("Chiave"), QStringLiteral("Argomento"), QStringLiteral("Risposta data"),
                         QStringLiteral("Risposta corretta"), QStringLiteral("Esito"), QStringLiteral("Secondi"),
                         QStringLiteral("Ora")});
}

// One answer's record, numbers written as they are (a plain number needs no quoting).
void aggiungiRisposta(QByteArray& csv, const cStoria::cRisposta& r, cOraLocale& oraLocale) {
    char cifre[24];
    // Writes the digits followed by the separator. 24 characters hold any qint64, sign included.
    const auto numero = [&](qint64 n) {
        csv.append(cifre, std::to_chars(cifre, cifre + sizeof cifre, n).ptr - cifre).append(';');
    };
    const auto lettera = [&](qint32 n) {
        // Only 1..5 become A..E. Any other value, such as 0 for no answer, leaves the field empty.
        if (n >= 1 && n <= 5) csv.append(char('A' + n - 1));
        csv.append(';');
    };
    numero(r.test);
    numero(r.posizione);
    numero(r.codice);
    ModCsv::AggiungiCampo(csv, r.chiave);
    csv.append(';');
    numero(r.argomento);
    lettera(r.data);
    lettera(r.corretta);
    ModCsv::AggiungiCampo(csv, r.esito.toUtf8());
    csv.append(';');
    // Example: 12345 ms is written as "12,345". chop drops the ';' that numero added, so the
    // decimals follow the integer part. A negative value leaves the field empty.
    if (r.millisecondi >= 0) { // seconds with a decimal comma, as ModCsv::Decimale(ms / 1000.0, 3)
        numero(r.millisecondi / 1000);
        csv.chop(1);
        const qint64 ms = r.millisecondi % 1000;
        const char decimali[] = {',', char('0' + ms / 100), char('0' + ms / 10 % 10), char('0' + ms % 10)};
        csv.append(decimali, 4);
    }
    csv.append(';');
    // A time that is not valid leaves the Ora field empty.
    if (r.ora.isValid()) oraLocale.Aggiungi(csv, r.ora.toMSecsSinceEpoch());
    csv.append("\r\n");
}

// The order as the start screen names it; the draws that keep an order of their own by what they are.
QString nomeOrdine(const cStoria::cTest& t) {
    const QStringList& nomi = ModFunzioni::NomiOrdini();
    // An order inside the start screen's list is named from it. Otherwise the name comes from the
    // mode and then from the origin.
    if (t.ordine >= 0 && t.ordine < nomi.size()) return nomi[t.ordine];
    if (t.modo == QLatin1String("esame")) return QStringLiteral("Simulazione d'esame");
    if (t.origine > 0) return QStringLiteral("Ripetizione degli errori");
    return QStringLiteral("Ordine del test ripreso");
}
} // namespace

namespace ModEsportaStoria {

QByteArray CsvTest(const QList<cStoria::cTest>& test) {
    QList<QStringList> righe{{QStringLiteral("Test"), QStringLiteral("Banca"), QStringLiteral("Inizio"),
                              QStringLiteral("Fine"), QStringLiteral("Modo"), QStringLiteral("Argomento"),
                              QStringLiteral("N. argomento"), QStringLiteral("Ordine"),
                              QStringLiteral("N. ordine"), QStringLiteral("Numero"),
                              QStringLiteral("Limite minuti"), QStringLiteral("Quesiti"),
                              QStringLiteral("Esatte"), QStringLiteral("Errate"), QStringLiteral("Non date"),
                              QStringLiteral("Percentuale esatte"), QStringLiteral("Punteggio"),
                              QStringLiteral("Superato"), QStringLiteral("Ripete gli errori del test")}};
    for (const cStoria::cTest& t : test)
        righe << QStringList{
            QString::number(t.id),
            t.banca,
            ora(t.inizio),
            ora(t.fine),
            t.modo,
            t.argomento == 0 && t.descrizioneArgomento.isEmpty() ? QStringLiteral("TUTTI GLI ARGOMENTI")
                                                                 : t.descrizioneArgomento,
            QString::number(t.argomento),
            nomeOrdine(t),
            QString::number(t.ordine),
            QString::number(t.numero),
            QString::number(t.limiteMinuti),
            QString::number(t.quesiti),
            QString::number(t.esatte),
            QString::number(t.errate),
            QString::number(t.nonDate),
            t.quesiti > 0 ? ModCsv::Decimale(100.0 * t.esatte / t.quesiti, 1) : QString(),
            t.punteggio ? ModCsv::Decimale(*t.punteggio, 2) : QString(),
            t.superato ? (*t.superato ? QStringLiteral("sì") : QStringLiteral("no")) : QString(),
            t.origine > 0 ? QString::number(t.origine) : QString()};
    return ModCsv::Documento(righe);
}

QByteArray CsvRisposte(const QList<cStoria::cRisposta>& risposte) {
    QByteArray csv = intestazioneRisposte();
    cOraLocale ora;
    for (const cStoria::cRisposta& r : risposte)
        aggiungiRisposta(csv, r, ora);
    return csv;
}

bool CsvRisposte(const cStoria& storia, const std::function<bool(QByteArrayView)>& scrivi, QString& errore) {
    QByteArray blocco = intestazioneRisposte();
    cOraLocale ora;
    bool fermato = false;
    const bool letto = storia.PerOgniRisposta([&](const cStoria::cRisposta& r) {
        aggiungiRisposta(blocco, r, ora);
        // Reading continues until the block reaches 65536 bytes, and only then is it handed to the
        // writer.
        if (blocco.size() < (1 << 16)) return true;
        // A writer returning false stops the reading. The block is emptied either way, ready for
        // the next records.
        fermato = !scrivi(blocco);
        blocco.resize(0);
        return !fermato;
    });
    // When the writer stopped the reading, errore is left untouched and the call still counts as
    // done.
    if (fermato) return true; // the writer knows why it stopped
    // The store could not be read to its end. Whatever was already handed to the writer stays
    // written.
    if (!letto) {
        errore = QStringLiteral("lettura dello storico interrotta: %1").arg(storia.Errore());
        return false;
    }
    // The last, partial block goes to the writer only after the whole history was read.
    if (!blocco.isEmpty()) scrivi(blocco);
    return true;
}

// The store must already exist: a missing file is reported as no test recorded. A store that fails
// to open returns null with its own reason in errore.
std::unique_ptr<cStoria> Apri(QString& errore) {
    const QString percorso = cStoria::PercorsoPer(ModGlobal::gNomeFile);
    if (!QFileInfo::exists(percorso)) {
        errore = QStringLiteral("nessun test registrato: manca %1").arg(percorso);
        return nullptr;
    }
    auto storia = std::make_unique<cStoria>(percorso);
    if (!storia->Aperta()) {
        errore = QStringLiteral("impossibile leggere %1: %2").arg(percorso, storia->Errore());
        return nullptr;
    }
    return storia;
}

// With risposte, csv is cleared and filled through the streaming path by a writer that never
// stops, so only a failed read returns false.
bool Csv(bool risposte, QByteArray& csv, QString& errore) {
    const std::unique_ptr<cStoria> storia = Apri(errore);
    if (!storia) return false;
    if (risposte) {
        csv.clear();
        return CsvRisposte(*storia, [&](QByteArrayView pezzo) {
            csv.append(pezzo);
            return true;
        }, errore);
    } else {
        QList<cStoria::cTest> test = storia->Test();
        // Test() gives newest first, so the list is reversed and the CSV lists the oldest test
        // first.
        std::reverse(test.begin(), test.end());
        csv = CsvTest(test);
    }
    return true;
}

} // namespace ModEsportaStoria
