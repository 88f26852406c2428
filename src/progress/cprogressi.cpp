#include "cprogressi.h"

#include "bank/aggiornamento.h"
#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "common/orologio.h"
#include "history/cstoria.h"
#include "memory/ripasso.h"
#include "state/crecordbase.h"
#include "state/modglobal.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <memory>

bool cProgressi::NessunArgomento() const {
    for (const cArgomento& a : argomenti)
        if (a.visti > 0 || a.segnati > 0) return false;
    return true;
}

bool cProgressi::NessunRipasso() const {
    for (qint32 n : previsione)
        if (n > 0) return false;
    return recupero.isEmpty();
}

std::optional<double> cProgressi::Mediana(QList<double> valori) {
    if (valori.isEmpty()) return std::nullopt;
    const qsizetype n = valori.size();
    auto meta = valori.begin() + n / 2;
    std::nth_element(valori.begin(), meta, valori.end());
    const double alta = *meta;
    if (n % 2 == 1) return alta;
    const double bassa = *std::max_element(valori.begin(), meta);
    return (bassa + alta) / 2;
}

QList<double> cProgressi::MediaMobile(const QList<double>& valori, int finestra) {
    QList<double> v;
    v.reserve(valori.size());
    finestra = qMax(finestra, 1);
    double somma = 0;
    for (qsizetype i = 0; i < valori.size(); ++i) {
        somma += valori[i];
        if (i >= finestra) somma -= valori[i - finestra];
        v << somma / double(qMin<qsizetype>(i + 1, finestra));
    }
    return v;
}

cProgressi::cStoriaLetta cProgressi::Leggi(const cStoria& storia) {
    cStoriaLetta l;
    if (!storia.Aperta()) {
        l.errore = storia.Errore();
        return l;
    }
    l.test = storia.Riassunti();
    cStoria::cEsiti e = storia.Esiti(); // one pass over the answers
    l.ultimi = std::move(e.ultimi);
    l.tempi = std::move(e.tempi);
    l.ripassi = std::move(e.ripassi);
    return l;
}

cProgressi cProgressi::Calcola(const cDocumento& banca, cRecordBase* statistiche,
                               const cStoriaLetta& storia) {
    cProgressi p;
    p.errore = storia.errore;
    const QHash<QByteArray, cStoria::Ultimo>& ultimi = storia.ultimi;

    // Score over time: the finished tests, oldest first.
    QHash<qint64, qint64> inizi;
    QList<double> percentuali;
    for (const cStoria::cRiassunto& t : storia.test) {
        inizi.insert(t.id, t.inizio);
        if (!t.concluso || t.quesiti <= 0) continue;
        cPunto punto;
        punto.test = t.id;
        punto.inizio = t.inizio;
        punto.esame = t.esame;
        punto.quesiti = t.quesiti;
        punto.esatte = t.esatte;
        punto.percentuale =
            qBound(0.0, 100.0 * t.esatte / t.quesiti, 100.0); // a damaged row stays on the chart
        punto.punteggio = t.punteggio;
        punto.superato = t.superato;
        p.punti << punto;
        percentuali << punto.percentuale;
    }
    const QList<double> medie = MediaMobile(percentuali, FinestraMedia(percentuali.size()));
    for (qsizetype i = 0; i < p.punti.size(); ++i)
        p.punti[i].media = medie[i];

    // Topics: the bank's valid questions against the statistics file and the last answers.
    const qint32 nArgomenti = banca.Argomenti()->Count();
    for (const auto& a : *banca.Argomenti()) {
        cArgomento riga;
        riga.codice = a->Codice;
        riga.descrizione = a->Descrizione;
        p.argomenti << riga;
    }
    const bool conStatistiche = statistiche && statistiche->Initialized();
    qint32 massimo = 0;
    for (const auto& q : *banca.Quesiti())
        massimo = qMax(massimo, q->Codice);
    std::optional<cRecordBase::cLetturaBlocco> lettura;
    if (conStatistiche) lettura.emplace(*statistiche, massimo);
    for (const auto& q : *banca.Quesiti()) {
        const qint32 codiceArgomento = q->Argomento() ? q->Argomento()->Codice : 0;
        if (q->Difficolta == 9 || codiceArgomento < 1 || codiceArgomento > nArgomenti) continue;
        cArgomento& a = p.argomenti[codiceArgomento - 1];
        ++a.validi;
        cRecordSpec r;
        if (conStatistiche) {
            try {
                r = statistiche->ReadRecord(q->Codice);
            } catch (...) {
            }
        }
        const auto ultimo = ultimi.isEmpty() ? ultimi.constEnd() : ultimi.constFind(ChiaveQuesito(*q));
        const bool nellaStoria = ultimo != ultimi.constEnd();
        if (r.nVisualizzate > 0 || nellaStoria) ++a.visti;
        if (nellaStoria && *ultimo == cStoria::Ultimo::Esatta) ++a.padroneggiati;
        if (r.bnUltimoEsito == 2) ++a.segnati;
    }

    // Time per question: per topic over every timed answer, and per test.
    QList<QList<double>> perArgomento(nArgomenti);
    QHash<qint64, QList<double>> perTest;
    for (const cStoria::cTempo& t : storia.tempi) {
        const double secondi = t.millisecondi / 1000.0;
        if (t.argomento >= 1 && t.argomento <= nArgomenti) perArgomento[t.argomento - 1] << secondi;
        perTest[t.test] << secondi;
    }
    for (auto i = perTest.cbegin(); i != perTest.cend(); ++i)
        p.tempi << cTempoTest{i.key(), inizi.value(i.key()), *Mediana(i.value())};
    std::sort(p.tempi.begin(), p.tempi.end(), [](const cTempoTest& a, const cTempoTest& b) {
        return a.inizio != b.inizio ? a.inizio < b.inizio : a.test < b.test;
    });
    for (cArgomento& a : p.argomenti) {
        if (a.validi > 0) {
            a.copertura = double(a.visti) / a.validi;
            a.padronanza = double(a.padroneggiati) / a.validi;
            a.segnate = double(a.segnati) / a.validi;
        }
        a.cronometrate = qint32(perArgomento[a.codice - 1].size());
        a.medianaSecondi = Mediana(perArgomento[a.codice - 1]);
    }
    p.argomenti.erase(std::remove_if(p.argomenti.begin(), p.argomenti.end(),
                                     [](const cArgomento& a) { return a.validi == 0; }),
                      p.argomenti.end());
    std::stable_sort(p.argomenti.begin(), p.argomenti.end(), [](const cArgomento& a, const cArgomento& b) {
        if (a.padronanza != b.padronanza) return a.padronanza < b.padronanza;
        return a.copertura < b.copertura;
    });
    return p;
}

cProgressi cProgressi::Calcola() {
    const QString nomeBanca = ModGlobal::gNomeFile;
    const QString percorso = cStoria::PercorsoPer(nomeBanca);
    cDocumento banca;
    banca.LoadFromText(PercorsoProgramma(nomeBanca));
    cRecordBase statistiche;
    statistiche.OpenExisting(PercorsoProgramma(ModGlobal::NomeFileRecordBase()));
    cStoriaLetta letta;
    if (QFileInfo::exists(percorso)) letta = Leggi(cStoria(percorso));
    cProgressi p = Calcola(banca, &statistiche, letta);
    // The schedule from the same bank and answers: neither is read again.
    const ModRipasso::cPiano piano(*banca.Quesiti(), letta.ripassi, ModRipasso::Parametri());
    const QDate oggi = cOrologio::Oggi();
    p.previsione = piano.Previsione(oggi, 30);
    p.recupero = piano.RecuperoPerArgomento(oggi);
    return p;
}
