#include "comandi.h"

#include "common/salvataggio.h"

#include "bank/modencoding.h"

#include <QSaveFile>

namespace {
// A small generator of its own, so that a seed gives the same bank on every machine.
class cSorgenteCasuale {
public:
    explicit cSorgenteCasuale(quint64 seme) : m_stato(seme) {}
    quint64 Prossimo() {
        quint64 z = (m_stato += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Tra(int minimo, int massimo) { return minimo + int(Prossimo() % quint64(massimo - minimo + 1)); }
    bool Percento(int p) { return int(Prossimo() % 100) < p; }

private:
    quint64 m_stato;
};

// Windows-1252 bytes: "citt\xe0" is "città".
const char* const Parole[] = {
    "comune",    "consiglio",    "giunta",      "sindaco",   "delibera",    "atto",        "procedimento",
    "termine",   "ricorso",      "bilancio",    "spesa",     "entrata",     "servizio",    "ufficio",
    "dirigente", "responsabile", "cittadino",   "citt\xe0",  "attivit\xe0", "regolamento", "statuto",
    "legge",     "decreto",      "articolo",    "comma",     "norma",       "principio",   "funzione",
    "organo",    "potere",       "controllo",   "parere",    "istanza",     "domanda",     "accesso",
    "documento", "archivio",     "protocollo",  "contratto", "gara",        "appalto",     "fornitura",
    "personale", "concorso",     "graduatoria", "nomina",    "incarico",    "mandato",     "elezione",
    "pubblico",  "privato",      "locale",      "regionale", "statale",     "annuale",     "triennale",
    "entro",     "secondo",      "presso",      "mediante",  "nonch\xe9",   "pertanto",    "qualora"};
constexpr int NumParole = int(sizeof(Parole) / sizeof(Parole[0]));

QByteArray frase(cSorgenteCasuale& c, int minimo, int massimo, char fine) {
    QByteArray f;
    const int n = c.Tra(minimo, massimo);
    for (int i = 0; i < n; ++i) {
        if (i > 0) f += ' ';
        f += Parole[c.Tra(0, NumParole - 1)];
    }
    if (!f.isEmpty()) f[0] = char(f[0] - 'a' + 'A');
    if (fine) f += fine;
    return f;
}

void riga(QByteArray& uscita, const char* tag, QByteArrayView testo, bool codifica) {
    uscita += tag;
    uscita += codifica ? ModEncoding::Encode(testo) : testo.toByteArray();
    uscita += "\r\n";
}
} // namespace

int Genera(const QStringList& argomenti) {
    cOpzioni o;
    if (!o.Leggi(argomenti, {"--quesiti", "--argomenti", "--risposte", "--seme"}, {})) return 1;
    qint64 quesiti, numArgomenti, risposte, seme;
    if (!o.Intero("--quesiti", 1000, 0, 50000000, quesiti) ||
        !o.Intero("--argomenti", 8, 1, 999, numArgomenti) || !o.Intero("--risposte", 4, 2, 5, risposte) ||
        !o.Intero("--seme", 1, 0, 0xFFFFFFFFll, seme))
        return 1;
    if (o.parole.size() != 1) {
        Errori() << "uso: tqbanca genera [--quesiti N] [--argomenti K] [--risposte R] [--seme S] BANCA\n";
        return 1;
    }
    QSaveFile banca(o.parole[0]);
    if (!banca.open(QIODevice::WriteOnly)) {
        Errori() << "tqbanca: impossibile scrivere " << o.parole[0] << ": " << banca.errorString() << "\n";
        return 1;
    }
    cSorgenteCasuale c{quint64(seme)};
    QByteArray uscita;
    for (qint64 a = 1; a <= numArgomenti; ++a)
        riga(uscita, "AM:", "Argomento sintetico " + QByteArray::number(a), false);
    if (risposte != 4) riga(uscita, "NR:", QByteArray::number(risposte), false);

    QByteArray brano;
    QString errore;
    for (qint64 i = 1; i <= quesiti; ++i) {
        // Topics in contiguous runs, in topic order.
        const qint64 argomento = qMin(numArgomenti, (i - 1) * numArgomenti / qMax<qint64>(quesiti, 1) + 1);
        const bool annullato = c.Percento(1);
        const QByteArray qi = QByteArray::number(i) + ',' + QByteArray::number(argomento) + ',' +
                              QByteArray::number(annullato ? 9 : c.Tra(1, 3)) + ',' +
                              QByteArray::number(c.Tra(1, int(risposte)));
        riga(uscita, "QI:", qi, false);
        riga(uscita, "QD:", frase(c, 8, 24, '?'), true);
        if (annullato) riga(uscita, "NO:", "Quesito annullato: due risposte sono corrette.", true);
        // One passage in twenty questions, shared by three of them.
        if (i % 60 == 1) brano = frase(c, 60, 120, '.');
        if (i % 60 >= 1 && i % 60 <= 3) riga(uscita, "LE:", brano, true);
        if (c.Percento(30)) riga(uscita, "HI:", frase(c, 10, 25, '.'), true);
        if (c.Percento(1)) riga(uscita, "IM:", "1", true);
        for (qint64 r = 1; r <= risposte; ++r) {
            const char tag[] = {'R', char('0' + r), ':', '\0'};
            riga(uscita, tag, frase(c, 2, 7, 0), true);
        }
        if (uscita.size() >= (1 << 20)) {
            if (!ScriviTutto(banca, uscita, errore)) break;
            uscita.resize(0);
        }
    }
    if (!errore.isEmpty() || !ScriviTutto(banca, uscita, errore) || !ConfermaSalvataggio(banca, errore)) {
        banca.cancelWriting();
        Errori() << "tqbanca: impossibile scrivere " << o.parole[0] << ": " << errore << "\n";
        return 1;
    }
    return 0;
}
