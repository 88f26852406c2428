#include "esame.h"

#include "bank/aggiornamento.h"
#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "common/casuale.h"
#include "common/errore.h"
#include "common/orologio.h"
#include "common/testo.h"
#include "common/testo1252.h"
#include "compose/estrazione.h"
#include "history/cregistrostoria.h"
#include "session/ctestincorso.h"
#include "session/modsessione.h"
#include "state/impostazioni.h"
#include "state/modglobal.h"
#include "state/modlog.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numeric>

using namespace ModGlobal;

namespace ModEsame {

namespace {
constexpr qint32 MinutiMassimi = 24 * 60;
constexpr qint32 QuotaMassima = 9999;
constexpr double PuntiMassimi = 1000;

QString chiave(const QString& codice, const char* nome) {
    return QStringLiteral("Esame") + codice + QLatin1Char('_') + QLatin1String(nome);
}

QString testoNumero(double v) {
    return QString::number(v, 'g', 12);
}

bool numero(const QString& testo, double minimo, double massimo, double& v) {
    double d;
    if (!ModImpostazioni::Numero(testo, d) || d < minimo || d > massimo) return false;
    v = d;
    return true;
}

bool intero(const QString& testo, qint32 minimo, qint32 massimo, qint32& v) {
    qint32 i;
    if (!InteroDecimale(testo, i) || i < minimo || i > massimo) return false;
    v = i;
    return true;
}

bool quote(const QString& testo, qsizetype argomenti, QList<qint32>& v) {
    const QStringList parti = testo.split(u',');
    if (parti.size() != argomenti) return false;
    QList<qint32> q;
    for (const QString& p : parti) {
        qint32 n;
        if (!intero(p, 0, QuotaMassima, n)) return false;
        q << n;
    }
    if (std::accumulate(q.begin(), q.end(), 0) <= 0) return false;
    v = q;
    return true;
}

QString testoQuote(const QList<qint32>& q) {
    QStringList t;
    for (qint32 n : q)
        t << QString::number(n);
    return t.join(u',');
}

// A profile in one line of an autosave: quotas, minutes, the three marks, pass mark, shuffle.
QString profiloInRiga(const cProfilo& p) {
    return QStringList{testoQuote(p.quote),
                       QString::number(p.minuti),
                       testoNumero(p.esatta),
                       testoNumero(p.errata),
                       testoNumero(p.nonData),
                       testoNumero(p.soglia),
                       ModFunzioni::TestoBooleano(p.mescola)}
        .join(u'|');
}

bool profiloDaRiga(const QString& riga, cProfilo& p) {
    const QStringList c = riga.split(u'|');
    if (c.size() != 7) return false;
    const QStringList q = c[0].split(u',');
    cProfilo r;
    return quote(c[0], q.size(), r.quote) && intero(c[1], 1, MinutiMassimi, r.minuti) &&
           numero(c[2], 0.01, PuntiMassimi, r.esatta) &&
           numero(c[3], -PuntiMassimi, PuntiMassimi, r.errata) &&
           numero(c[4], -PuntiMassimi, PuntiMassimi, r.nonData) && numero(c[5], -1e9, 1e9, r.soglia) &&
           Booleano(c[6], r.mescola) && (p = r, true);
}

// The exam's settings in the globals that the session line and the history read.
void impostaGlobali(const cProfilo& p, qint32 numero) {
    gIDArgomento = 0;
    gDescrizioneArgomento = QStringLiteral("TUTTI GLI ARGOMENTI");
    gOrdine = -1;
    gNumero = numero;
    gIDIniziale = 1;
    gDontMixAnswers = !p.mescola;
    gOre = p.minuti / 60;
    gMinuti = p.minuti % 60;
}
} // namespace

qint32 cProfilo::Totale() const {
    return std::accumulate(quote.begin(), quote.end(), 0);
}

bool cProfilo::operator==(const cProfilo& o) const {
    return quote == o.quote && minuti == o.minuti && esatta == o.esatta && errata == o.errata &&
           nonData == o.nonData && soglia == o.soglia && mescola == o.mescola;
}

QString CodiceConcorso() {
    for (const auto& c : gConcorsi)
        if (c && c->NomeFile == gNomeFile) return c->Codice;
    const QString base = QFileInfo(gNomeFile).completeBaseName();
    QString codice;
    for (const QChar c : base.mid(base.lastIndexOf(u'_') + 1))
        if (c.isLetterOrNumber() && c.unicode() < 128) codice += c.toUpper();
    return codice;
}

qint32 TotalePredefinito(const QString& codice) {
    return codice == QLatin1String("L") ? 40 : 30;
}

double SogliaPredefinita(qint32 totale, double esatta) {
    return totale * esatta * 21.0 / 30.0;
}

bool Valido(const cQuesito& q, qint32 numRisposte) {
    const qint32 c = q.RispostaCorretta;
    return q.Difficolta != 9 && c >= 1 && c <= qMin(numRisposte, 5) &&
           !q.TestoVuoto(cQuesito::CampoDescrizione) &&
           !q.TestoVuoto(cQuesito::Campo(cQuesito::CampoRisposta1 + c - 1));
}

QList<qint32> Disponibili(const cDocumento& banca) {
    QList<qint32> n(banca.Argomenti()->Count(), 0);
    for (const auto& q : *banca.Quesiti()) {
        const qint32 a = q->Argomento() ? q->Argomento()->Codice : 0;
        if (a >= 1 && a <= n.size() && Valido(*q, banca.NumRisposte())) ++n[a - 1];
    }
    return n;
}

QList<qint32> Quote(const QList<qint32>& disponibili, qint32 totale) {
    QList<qint32> q(disponibili.size(), 0);
    qint64 somma = 0;
    for (qint32 n : disponibili)
        somma += qMax(n, 0);
    if (somma == 0 || totale <= 0) return q;
    if (totale >= somma) {
        for (qsizetype i = 0; i < q.size(); ++i)
            q[i] = qMax(disponibili[i], 0);
        return q;
    }
    // Whole parts first; the seats left go to the largest remainders, compared exactly as integers.
    QList<qint64> resti(q.size());
    qint64 assegnati = 0;
    for (qsizetype i = 0; i < q.size(); ++i) {
        const qint64 prodotto = qint64(totale) * qMax(disponibili[i], 0);
        q[i] = qint32(prodotto / somma);
        resti[i] = prodotto % somma;
        assegnati += q[i];
    }
    QList<qsizetype> ordine(q.size());
    std::iota(ordine.begin(), ordine.end(), 0);
    std::stable_sort(ordine.begin(), ordine.end(), [&](qsizetype a, qsizetype b) {
        if (resti[a] != resti[b]) return resti[a] > resti[b];
        return disponibili[a] > disponibili[b];
    });
    for (qsizetype k = 0; assegnati < totale && k < ordine.size(); ++k, ++assegnati)
        ++q[ordine[k]];
    return q;
}

qint32 Effettivo(const cProfilo& p, const QList<qint32>& disponibili) {
    qint32 n = 0;
    for (qsizetype i = 0; i < p.quote.size(); ++i)
        n += qMin(p.quote[i], qMax(disponibili.value(i), 0));
    return n;
}

cProfilo Predefinito(const QList<qint32>& disponibili, const QString& codice) {
    cProfilo p;
    p.quote = Quote(disponibili, TotalePredefinito(codice));
    const qint32 totale = qMax(p.Totale(), 1);
    p.minuti = qMin(totale, MinutiMassimi);
    p.soglia = SogliaPredefinita(totale, p.esatta);
    return p;
}

cProfilo Leggi(const QList<qint32>& disponibili, const QString& codice) {
    cProfilo p = Predefinito(disponibili, codice);
    const auto leggi = [&](const char* nome) { return ModImpostazioni::Leggi(chiave(codice, nome)); };
    // The time and the pass mark not stored follow the questions the stored quotas give.
    quote(leggi("Quote"), disponibili.size(), p.quote);
    const qint32 effettivo = Effettivo(p, disponibili);
    p.minuti = qBound(1, effettivo, MinutiMassimi);
    intero(leggi("Minuti"), 1, MinutiMassimi, p.minuti);
    numero(leggi("PuntiEsatta"), 0.01, PuntiMassimi, p.esatta);
    numero(leggi("PuntiErrata"), -PuntiMassimi, PuntiMassimi, p.errata);
    numero(leggi("PuntiNonData"), -PuntiMassimi, PuntiMassimi, p.nonData);
    if (!numero(leggi("Soglia"), -1e9, 1e9, p.soglia)) p.soglia = SogliaPredefinita(effettivo, p.esatta);
    bool mescola;
    if (Booleano(leggi("Mescola"), mescola)) p.mescola = mescola;
    return p;
}

void Scrivi(const cProfilo& p, const QString& codice) {
    const auto scrivi = [&](const char* nome, const QString& valore) {
        ModImpostazioni::Scrivi(chiave(codice, nome), valore);
    };
    scrivi("Quote", testoQuote(p.quote));
    scrivi("Minuti", QString::number(p.minuti));
    scrivi("PuntiEsatta", testoNumero(p.esatta));
    scrivi("PuntiErrata", testoNumero(p.errata));
    scrivi("PuntiNonData", testoNumero(p.nonData));
    scrivi("Soglia", testoNumero(p.soglia));
    scrivi("Mescola", ModFunzioni::TestoBooleano(p.mescola));
}

cMetro Metro(const QString& codice, qint32 quesiti) {
    double esatta = 1;
    numero(ModImpostazioni::Leggi(chiave(codice, "PuntiEsatta")), 0.01, PuntiMassimi, esatta);
    cMetro m{quesiti * esatta, SogliaPredefinita(quesiti, esatta)};
    numero(ModImpostazioni::Leggi(chiave(codice, "Soglia")), -1e9, 1e9, m.soglia);
    return m;
}

QString TestoTempo(qint64 millisecondi) {
    const qint64 s = millisecondi <= 0 ? 0 : (millisecondi + 999) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

cRisultato Valuta(const cQuesiti& quesiti, const cProfilo& p) {
    cRisultato r;
    for (const auto& q : quesiti) {
        const qint32 codice = q->Argomento() ? q->Argomento()->Codice : 0;
        auto a = std::find_if(r.perArgomento.begin(), r.perArgomento.end(),
                              [&](const cRisultato::cArgomento& x) { return x.codice == codice; });
        if (a == r.perArgomento.end()) {
            cRisultato::cArgomento nuovo;
            nuovo.codice = codice;
            nuovo.descrizione =
                q->Argomento() ? q->Argomento()->Descrizione : QStringLiteral("Senza argomento");
            r.perArgomento << nuovo;
            a = r.perArgomento.end() - 1;
        }
        ++a->quesiti;
        if (q->RispostaData == 0) {
            ++a->nonDate;
            a->punteggio += p.nonData;
        } else if (q->RispostaData == q->RispostaCorretta) {
            ++a->esatte;
            a->punteggio += p.esatta;
        } else {
            ++a->errate;
            a->punteggio += p.errata;
        }
    }
    std::stable_sort(
        r.perArgomento.begin(), r.perArgomento.end(),
        [](const cRisultato::cArgomento& a, const cRisultato::cArgomento& b) { return a.codice < b.codice; });
    for (const auto& a : r.perArgomento) {
        r.quesiti += a.quesiti;
        r.esatte += a.esatte;
        r.errate += a.errate;
        r.nonDate += a.nonDate;
    }
    // Summed from the counts, so that the order of the questions cannot move the last decimal.
    r.punteggio = r.esatte * p.esatta + r.errate * p.errata + r.nonDate * p.nonData;
    r.massimo = r.quesiti * p.esatta;
    r.soglia = p.soglia;
    r.superato = r.punteggio >= p.soglia - 1e-9;
    r.minutiLimite = p.minuti;
    return r;
}

std::shared_ptr<cQuesiti> Estrai(const cProfilo& p) {
    impostaGlobali(p, 0);
    ModFunzioni::EstraiQuesiti(); // all topics, bank order: the quotas choose below
    auto esame = std::make_shared<cQuesiti>();
    const qint32 risposte = gDocumento->NumRisposte();
    for (const auto& argomento : *gDocumento->Argomenti()) {
        const qint32 quota = argomento->Codice <= p.quote.size() ? p.quote[argomento->Codice - 1] : 0;
        if (quota <= 0) continue;
        auto validi = std::make_shared<cQuesiti>();
        for (const auto& q : *gDocumento->Quesiti())
            if (q->Argomento() == argomento && Valido(*q, risposte)) validi->AddObject(q);
        const auto scelti = validi->GetRandomized(nullptr)->GetFirstN(quota);
        for (const auto& q : *scelti) {
            q->RispostaData = 0;
            esame->AddObject(q);
        }
    }
    gQuesiti = esame;
    gNumero = esame->Count();
    return esame;
}

cEsame::cEsame(std::shared_ptr<cQuesiti> quesiti, const cProfilo& profilo)
    : m_quesiti(quesiti ? std::move(quesiti) : std::make_shared<cQuesiti>()), m_profilo(profilo) {
    const qint32 n = m_quesiti->Count();
    m_visti.fill(false, n);
    m_millisecondi.fill(0, n);
    m_ore.resize(n);
    m_inizio = cOrologio::Adesso();
    impostaGlobali(m_profilo, n);
    gQuesiti = m_quesiti; // the running test, as the session format saves it
}

qint32 cEsame::Numero() const {
    return m_quesiti->Count();
}

std::shared_ptr<cQuesito> cEsame::Corrente() const {
    return m_posizione >= 1 && m_posizione <= Numero() ? m_quesiti->Item(m_posizione) : nullptr;
}

qint32 cEsame::Risposte() const {
    qint32 n = 0;
    for (const auto& q : *m_quesiti)
        n += q->RispostaData != 0;
    return n;
}

bool cEsame::Visto(qint32 posizione) const {
    return posizione >= 1 && posizione <= Numero() && m_visti[posizione - 1];
}

void cEsame::Avvia() {
    m_orologio.start();
    m_suQuesito.start();
}

qint64 cEsame::MillisecondiUsati() const {
    return m_usatiPrima + (m_orologio.isValid() ? m_orologio.elapsed() : 0);
}

qint64 cEsame::MillisecondiResidui() const {
    return qint64(m_profilo.minuti) * 60000 - MillisecondiUsati();
}

void cEsame::ChiudiQuesito() {
    if (m_posizione >= 1 && m_posizione <= Numero() && m_suQuesito.isValid())
        m_millisecondi[m_posizione - 1] += m_suQuesito.restart();
}

void cEsame::Vai(qint32 posizione) {
    if (posizione < 1 || posizione > Numero()) return;
    ChiudiQuesito();
    m_posizione = posizione;
    m_visti[posizione - 1] = true;
    m_suQuesito.start();
}

void cEsame::Rispondi(qint32 lettera) {
    const auto q = Corrente();
    if (!q || lettera < 0 || lettera > 5) return;
    q->RispostaData = lettera;
    m_ore[m_posizione - 1] = cOrologio::Adesso();
    if (!m_registro) return;
    // The time since the question was shown or last answered: the review adds up the rows.
    const qint64 trascorsi = m_suQuesito.isValid() ? m_suQuesito.restart() : -1;
    if (trascorsi > 0) m_millisecondi[m_posizione - 1] += trascorsi;
    IOsservatoreTest::cRisposta a;
    a.posizione = m_posizione;
    a.quesito = q;
    a.data = lettera;
    a.esito = lettera == 0                     ? QStringLiteral("non data")
              : lettera == q->RispostaCorretta ? QStringLiteral("esatta")
                                               : QStringLiteral("errata");
    a.millisecondi = trascorsi;
    a.ora = m_ore[m_posizione - 1];
    m_registro->Risposta(a);
}

void cEsame::Registra(std::shared_ptr<cRegistroStoria> registro) {
    m_registro = std::move(registro);
    if (!m_registro) return;
    m_registro->ImpostaInizio(m_inizio);
    m_registro->Riprendi(m_idStoria);
    m_registro->Iniziato(*m_quesiti, QStringLiteral("esame"));
}

void cEsame::Abbandona() {
    if (m_registro) m_registro->Abbandona();
}

QStringList cEsame::RigheAutomatico() const {
    QStringList impronte, visti, tempi, ore;
    qint32 i = 0;
    for (const auto& q : *m_quesiti) {
        impronte << QString::fromLatin1(ImpronteRisposte(*q));
        visti << (m_visti[i] ? QStringLiteral("1") : QStringLiteral("0"));
        tempi << QString::number(m_millisecondi[i] +
                                 (i + 1 == m_posizione && m_suQuesito.isValid() ? m_suQuesito.elapsed() : 0));
        ore << m_ore[i].toUTC().toString(Qt::ISODateWithMs);
        ++i;
    }
    const qint64 id = m_registro ? m_registro->IdStoria() : 0;
    return QStringList{Marcatore,
                       profiloInRiga(m_profilo),
                       QStringLiteral("%1|%2|%3")
                           .arg(qMax<qint64>(MillisecondiResidui(), 0))
                           .arg(m_posizione)
                           .arg(m_inizio.toUTC().toString(Qt::ISODateWithMs)),
                       impronte.join(u' '),
                       visti.join(QString()),
                       tempi.join(u';'),
                       ore.join(u';')} +
           (id ? QStringList{ModSessione::RigaStoria(id)} : QStringList());
}

bool cEsame::SalvaAutomatico() const {
    return ModSessione::SalvaAutomatico(m_posizione, RigheAutomatico());
}

cRisultato cEsame::Consegna(cRegistroStoria* registro, bool scaduto) {
    ChiudiQuesito();
    const qint64 usati = qMin(MillisecondiUsati(), qint64(m_profilo.minuti) * 60000);
    const QDateTime ora = cOrologio::Adesso();
    cRisultato r = Valuta(*m_quesiti, m_profilo);
    r.millisecondiUsati = usati;
    r.scaduto = scaduto;

    // What a normal test with these answers writes, in the order of the questions.
    ModFunzioni::ScriviLog(QStringLiteral("DOM:") + ModFunzioni::RigaImpostazioni());
    cTestInCorso test(m_quesiti, gRecordBase, gRecordErrors);
    for (qint32 i = 1; i <= Numero(); ++i) {
        test.Posizione = i;
        if (m_visti[i - 1]) test.Visualizza(false);
        if (const qint32 data = m_quesiti->Item(i)->RispostaData; data >= 1 && data <= 5)
            test.Rispondi(data - 1);
    }

    if (registro && registro == m_registro.get()) {
        // Every answer is stored already: the blanks are what the hand-in adds, then the result.
        for (qint32 i = 1; i <= Numero(); ++i) {
            const auto q = m_quesiti->Item(i);
            if (q->RispostaData != 0 || m_ore[i - 1].isValid()) continue; // answered, or cleared already
            IOsservatoreTest::cRisposta a;
            a.posizione = i;
            a.quesito = q;
            a.esito = QStringLiteral("non data");
            a.millisecondi = m_visti[i - 1] ? m_millisecondi[i - 1] : -1;
            a.ora = m_ore[i - 1].isValid() ? m_ore[i - 1] : ora;
            registro->Risposta(a);
        }
        registro->Concluso(r.esatte, r.errate, r.nonDate, r.punteggio, r.superato ? 1 : 0);
        r.idTest = registro->IsConcluso() ? registro->IdTest() : 0;
    } else if (registro) {
        registro->ImpostaInizio(m_inizio);
        registro->Iniziato(*m_quesiti, QStringLiteral("esame"));
        for (qint32 i = 1; i <= Numero(); ++i) {
            const auto q = m_quesiti->Item(i);
            IOsservatoreTest::cRisposta a;
            a.posizione = i;
            a.quesito = q;
            a.data = q->RispostaData;
            a.esito = q->RispostaData == 0                     ? QStringLiteral("non data")
                      : q->RispostaData == q->RispostaCorretta ? QStringLiteral("esatta")
                                                               : QStringLiteral("errata");
            a.millisecondi = m_visti[i - 1] ? m_millisecondi[i - 1] : -1;
            a.ora = m_ore[i - 1].isValid() ? m_ore[i - 1] : ora;
            registro->Risposta(a);
        }
        registro->Concluso(r.esatte, r.errate, r.nonDate, r.punteggio, r.superato ? 1 : 0);
        r.idTest = registro->IsConcluso() ? registro->IdTest() : 0;
    }
    ModSessione::RimuoviAutomatico();
    return r;
}

std::unique_ptr<cEsame> cEsame::Riprendi(const QString& percorso, bool& esame, QString& errore) {
    esame = false;
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const QStringList righe = DaWindows1252(file.read(16 << 20)).split(QStringLiteral("\r\n"));
    if (righe.size() < 13 || righe[0] != ModSessione::Intestazione || righe[6] != Marcatore) return nullptr;
    const QStringList impostazioni = righe[1].split(u'|');
    if (impostazioni.size() < 7 || impostazioni[2] != gNomeFile)
        return nullptr; // the session loader says why
    esame = true;

    const auto guasto = [&](const QString& perche) {
        errore = perche;
        return nullptr;
    };
    cProfilo profilo;
    if (!profiloDaRiga(righe[7], profilo))
        return guasto(QStringLiteral("il profilo d'esame non è leggibile"));
    const QStringList stato = righe[8].split(u'|');
    qint32 posizione = 0;
    qint64 residui = -1;
    bool ok = stato.size() == 3;
    if (ok) residui = stato[0].toLongLong(&ok);
    ok = ok && residui >= 0 && residui <= qint64(profilo.minuti) * 60000 &&
         InteroDecimale(stato[1], posizione);
    const QDateTime inizio = ok ? QDateTime::fromString(stato[2], Qt::ISODateWithMs) : QDateTime();
    if (!ok || !inizio.isValid()) return guasto(QStringLiteral("il tempo dell'esame non è leggibile"));
    bool registra;
    if (!Booleano(impostazioni[6], registra))
        return guasto(QStringLiteral("le opzioni del test non sono leggibili"));

    QStringList codici = righe[3].split(u';');
    if (!codici.isEmpty() && codici.last().isEmpty()) codici.removeLast();
    const qsizetype n = codici.size();
    const QStringList impronte = righe[9].split(u' '), tempi = righe[11].split(u';'),
                      ore = righe[12].split(u';');
    if (n == 0 || impronte.size() != n || righe[10].size() != n || tempi.size() != n || ore.size() != n ||
        righe[4].size() < n || righe[5].size() < n)
        return guasto(QStringLiteral("le righe dell'esame non corrispondono ai quesiti salvati"));

    // The bank in its own order, each question then given the order of answers it had in the exam.
    gIDArgomento = 0;
    gOrdine = -1;
    gNumero = 0;
    gDontMixAnswers = true;
    try {
        ModFunzioni::EstraiQuesiti();
    } catch (const cErrore& e) {
        return guasto(e.Descrizione());
    }
    auto lista = std::make_shared<cQuesiti>();
    QList<qint32> indici;
    for (qsizetype i = 0; i < n; ++i) {
        qint32 codice;
        const auto q =
            InteroDecimale(codici[i], codice) ? gDocumento->Quesiti()->ItemByCodice(codice) : nullptr;
        if (!q || lista->ItemByCodice(codice)) continue; // a question the bank no longer has is passed over
        DisponiRisposte(*q, impronte[i].toLatin1());
        lista->AddObject(q);
        indici << qint32(i);
    }
    try {
        lista->RipristinaRisposte(righe[4], righe[5], indici);
    } catch (const cErrore&) {
        return guasto(QStringLiteral("le risposte salvate non sono leggibili"));
    }
    if (lista->Count() == 0)
        return guasto(QStringLiteral("i quesiti dell'esame non sono più nella banca dati"));

    auto e = std::make_unique<cEsame>(lista, profilo);
    gRecordErrors = registra;
    e->m_inizio = inizio.toLocalTime();
    e->m_usatiPrima = qint64(profilo.minuti) * 60000 - residui;
    for (qsizetype k = 0; k < indici.size(); ++k) {
        const qsizetype i = indici[k];
        e->m_visti[k] = righe[10][i] == u'1';
        e->m_millisecondi[k] = qMax<qint64>(tempi[i].toLongLong(), 0);
        const QDateTime t = QDateTime::fromString(ore[i], Qt::ISODateWithMs);
        if (t.isValid()) e->m_ore[k] = t.toLocalTime();
    }
    e->m_posizione = qBound(1, int(indici.indexOf(posizione - 1) + 1), int(lista->Count()));
    e->m_idStoria = ModSessione::IdStoria(righe.mid(13));
    return e;
}

} // namespace ModEsame
