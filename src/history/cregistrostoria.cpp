#include "cregistrostoria.h"

#include "bank/aggiornamento.h"
#include "bank/cargomento.h"
#include "bank/cquesiti.h"
#include "common/avvisi.h"
#include "common/orologio.h"
#include "history/cstoria.h"
#include "state/modglobal.h"

#include <QElapsedTimer>

using namespace ModGlobal;

namespace {
// Between two batches the window has the time of a frame for itself: a 100,000-question test's rows
// take half a minute, and no answer waits for them.
constexpr int Pausa = 16;
} // namespace

cRegistroStoria::cRegistroStoria(qint64 origine) : m_origine(origine) {
    m_riprova.setInterval(1000);
    QObject::connect(&m_riprova, &QTimer::timeout, [this] { Svuota(); });
    m_lotti.setSingleShot(true);
    QObject::connect(&m_lotti, &QTimer::timeout, [this] { ProssimoLotto(); });
}

cRegistroStoria::~cRegistroStoria() {
    // The window is gone: what still waits may wait for the store a little.
    if ((!m_coda.empty() || !m_inAttesa.empty()) && m_storia) {
        m_storia->ImpostaAttesa(2000);
        Svuota();
        while (!m_inAttesa.empty() && ScriviLotto()) {
        }
    }
}

void cRegistroStoria::Segnala() {
    if (m_detto || !m_storia) return;
    m_detto = true;
    const QString soggetto = QStringLiteral("Lo storico dei test non può essere aggiornato");
    const QString seguito =
        m_storia->Aperta()
            ? QStringLiteral(". Il programma riprova da solo; il test prosegue e le "
                             "statistiche sono registrate come sempre.")
            : QStringLiteral(". Il test prosegue e le statistiche sono registrate come sempre.");
    ModAvvisi::NonSalvato(soggetto, m_storia->Errore(),
                          soggetto + QStringLiteral(" (") + m_storia->Errore() + QLatin1Char(')') + seguito);
}

void cRegistroStoria::Accoda(std::function<bool()> scrittura) {
    m_coda.push_back(std::move(scrittura));
    Svuota();
}

bool cRegistroStoria::Svuota() {
    while (!m_coda.empty()) {
        if (!m_coda.front()()) {
            Segnala();
            if (!m_riprova.isActive()) m_riprova.start();
            return false;
        }
        m_coda.pop_front();
    }
    m_riprova.stop();
    return true;
}

void cRegistroStoria::Iniziato(const cQuesiti& quesiti, const QString& modo) {
    m_storia = std::make_unique<cStoria>(cStoria::PercorsoPer(gNomeFile));
    if (!m_storia->Aperta()) {
        Segnala();
        return;
    }
    m_storia->ImpostaAttesa(10); // under a frame: what must wait is queued
    cStoria::cTest t;
    t.banca = gNomeFile;
    t.inizio = m_inizio.isValid() ? m_inizio : cOrologio::Adesso();
    t.modo = modo;
    t.argomento = gIDArgomento;
    t.descrizioneArgomento = gDescrizioneArgomento;
    t.ordine = gOrdine;
    t.numero = gNumero;
    t.limiteMinuti = gOre * 60 + gMinuti;
    t.origine = m_origine;
    t.inCorso = modo == QLatin1String("esame"); // until the hand-in
    if (Continua(quesiti)) return;
    // Only what is cheap here, before the first question is painted: each question's identity is
    // computed with its row, in batches once the test has its row.
    m_inAttesa.clear();
    m_inAttesa.reserve(quesiti.Count());
    m_esiti.fill(0, quesiti.Count());
    qint32 posizione = 0;
    for (const auto& q : quesiti) {
        m_inAttesa.push_back(q);
        // A resumed test's earlier answers were recorded with the test they were given in.
        if (q->RispostaData != 0) m_esiti[posizione] = q->RispostaData == q->RispostaCorretta ? 1 : 2;
        ++posizione;
    }
    m_prossimo = 0;
    t.quesiti = quesiti.Count();
    t.esatte = qint32(m_esiti.count(1));
    t.errate = qint32(m_esiti.count(2));
    t.nonDate = qint32(m_esiti.size()) - t.esatte - t.errate;
    // Written with its first answer: a test left before it leaves no row.
    m_nuovo = t;
    m_daScrivere = true;
}

bool cRegistroStoria::ScriviLotto() {
    if (m_prossimo >= m_inAttesa.size()) return true;
    if (m_test == 0) return false;
    // A slice of a few milliseconds: a key pressed meanwhile waits no longer than that.
    QElapsedTimer tempo;
    tempo.start();
    QList<cStoria::cQuesito> righe;
    size_t i = m_prossimo;
    for (; i < m_inAttesa.size() && (righe.size() < 16 || tempo.elapsed() < 4); ++i) {
        const cQuesito& q = *m_inAttesa[i];
        righe << cStoria::cQuesito{qint32(i + 1),      q.Codice,      ChiaveQuesito(q), q.Argomento() ? q.Argomento()->Codice : 0,
                                   q.RispostaCorretta, q.RispostaData, ImpronteRisposte(q)};
    }
    if (!m_storia->AggiungiQuesiti(m_test, righe)) return false;
    m_prossimo = i;
    if (m_prossimo >= m_inAttesa.size()) m_inAttesa.clear(), m_prossimo = 0;
    return true;
}

void cRegistroStoria::ProssimoLotto() {
    if (m_inAttesa.empty()) return;
    if (!ScriviLotto()) {
        Segnala();
        m_lotti.start(1000); // the store is held: tried again later
        return;
    }
    if (!m_inAttesa.empty()) m_lotti.start(Pausa);
}

bool cRegistroStoria::Continua(const cQuesiti& quesiti) {
    if (m_ripreso <= 0) return false;
    const auto t = m_storia->TestConId(m_ripreso);
    const QList<cStoria::cQuesito> righe = m_storia->Quesiti(m_ripreso);
    if (!t || t->fine.isValid() || righe.size() != quesiti.Count()) return false;
    qint32 i = 0;
    for (const auto& q : quesiti)
        if (righe[i++].chiave != ChiaveQuesito(*q)) return false;
    // The answers as the candidate saw them before: the letters of the row stay true.
    m_esiti.fill(0, quesiti.Count());
    i = 0;
    for (const auto& q : quesiti) {
        const cStoria::cQuesito& d = righe[i++];
        // The saved letter was given in the order the row keeps: it stays, whatever text the new draw
        // had put at it.
        const qint32 data = q->RispostaData;
        if (!d.risposte.isEmpty() && DisponiRisposte(*q, d.risposte))
            q->RispostaData = data;
        else
            m_storia->AggiornaOrdine(m_ripreso, d.posizione, ImpronteRisposte(*q));
        if (q->RispostaData != 0) m_esiti[i - 1] = q->RispostaData == q->RispostaCorretta ? 1 : 2;
    }
    m_test = m_ripreso;
    return true;
}

void cRegistroStoria::Scrivi() {
    if (!m_daScrivere) return;
    m_daScrivere = false;
    Accoda([this] {
        m_test = m_storia->NuovoTest(m_nuovo, {});
        if (m_test != 0 && !m_inAttesa.empty()) m_lotti.start(Pausa); // the questions' rows, after the paint
        return m_test != 0;
    });
}

void cRegistroStoria::Risposta(const cRisposta& r) {
    if (!m_storia || !m_storia->Aperta() || !r.quesito) return;
    Scrivi();
    if (m_test == 0 && m_coda.empty()) return; // a resumed row that is no longer there
    if (r.posizione >= 1 && r.posizione <= m_esiti.size())
        m_esiti[r.posizione - 1] = r.esito == QLatin1String("esatta")   ? 1
                                   : r.esito == QLatin1String("errata") ? 2
                                                                        : 0;
    cStoria::cRisposta a;
    a.posizione = r.posizione;
    a.codice = r.quesito->Codice;
    a.chiave = ChiaveQuesito(*r.quesito);
    a.argomento = r.quesito->Argomento() ? r.quesito->Argomento()->Codice : 0;
    a.data = r.data;
    if (r.data >= 1 && r.data <= 5) a.impronta = ImpronteRisposte(*r.quesito).split(';').value(r.data - 1);
    a.corretta = r.quesito->RispostaCorretta;
    a.esito = r.esito;
    a.millisecondi = r.millisecondi;
    a.ora = r.ora.isValid() ? r.ora : cOrologio::Adesso();
    const qint32 esatte = qint32(m_esiti.count(1)), errate = qint32(m_esiti.count(2)),
                 nonDate = qint32(m_esiti.size()) - esatte - errate;
    Accoda([this, a, esatte, errate, nonDate]() mutable {
        a.test = m_test;
        return m_storia->Registra(a, esatte, errate, nonDate);
    });
}

void cRegistroStoria::Concluso(qint32 esatte, qint32 errate, qint32 nonDate, double punteggio, int superato) {
    if (!m_storia || !m_storia->Aperta()) return;
    Scrivi();
    if (m_test == 0 && m_coda.empty()) return;
    std::optional<double> p;
    std::optional<bool> s;
    if (superato >= 0) {
        p = punteggio;
        s = superato != 0;
    }
    Accoda([this, fine = cOrologio::Adesso(), esatte, errate, nonDate, p, s] {
        return m_concluso = m_storia->Concludi(m_test, fine, esatte, errate, nonDate, p, s);
    });
}

void cRegistroStoria::Abbandona() {
    m_daScrivere = false;
    m_inAttesa.clear();
    m_lotti.stop();
    m_coda.clear();
    m_riprova.stop();
    if (m_storia && m_test != 0 && m_storia->Elimina(m_test)) m_test = 0;
}
