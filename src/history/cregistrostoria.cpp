#include "cregistrostoria.h"

#include "bank/aggiornamento.h"
#include "bank/cargomento.h"
#include "bank/cquesiti.h"
#include "common/avvisi.h"
#include "common/orologio.h"
#include "history/cstoria.h"
#include "state/modglobal.h"

using namespace ModGlobal;

cRegistroStoria::cRegistroStoria(qint64 origine) : m_origine(origine) {
}

cRegistroStoria::~cRegistroStoria() = default;

void cRegistroStoria::Segnala() {
    if (m_detto || !m_storia) return;
    m_detto = true;
    ModAvvisi::Mostra(QStringLiteral("Lo storico dei test non può essere aggiornato (") + m_storia->Errore() +
                          QStringLiteral("). Il test prosegue e le statistiche sono registrate come sempre."),
                      QStringLiteral("Attenzione!"), IAvvisi::Icona::Avviso);
}

void cRegistroStoria::Iniziato(const cQuesiti& quesiti, const QString& modo) {
    m_storia = std::make_unique<cStoria>(cStoria::PercorsoPer(gNomeFile));
    if (!m_storia->Aperta()) {
        Segnala();
        return;
    }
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
    QList<cStoria::cQuesito> righe;
    m_esiti.fill(0, quesiti.Count());
    qint32 posizione = 0;
    for (const auto& q : quesiti) {
        ++posizione;
        righe << cStoria::cQuesito{posizione,           q->Codice,
                                   ChiaveQuesito(*q),   q->Argomento() ? q->Argomento()->Codice : 0,
                                   q->RispostaCorretta, q->RispostaData,
                                   ImpronteRisposte(*q)};
        // A resumed test's earlier answers were recorded with the test they were given in.
        if (q->RispostaData != 0) m_esiti[posizione - 1] = q->RispostaData == q->RispostaCorretta ? 1 : 2;
    }
    t.esatte = qint32(m_esiti.count(1));
    t.errate = qint32(m_esiti.count(2));
    t.nonDate = qint32(m_esiti.size()) - t.esatte - t.errate;
    m_test = m_storia->NuovoTest(t, righe);
    if (m_test == 0) Segnala();
}

void cRegistroStoria::Risposta(const cRisposta& r) {
    if (!m_storia || m_test == 0 || !r.quesito) return;
    if (r.posizione >= 1 && r.posizione <= m_esiti.size())
        m_esiti[r.posizione - 1] = r.esito == QLatin1String("esatta")   ? 1
                                   : r.esito == QLatin1String("errata") ? 2
                                                                        : 0;
    cStoria::cRisposta a;
    a.test = m_test;
    a.posizione = r.posizione;
    a.codice = r.quesito->Codice;
    a.chiave = ChiaveQuesito(*r.quesito);
    a.argomento = r.quesito->Argomento() ? r.quesito->Argomento()->Codice : 0;
    a.data = r.data;
    a.corretta = r.quesito->RispostaCorretta;
    a.esito = r.esito;
    a.millisecondi = r.millisecondi;
    a.ora = r.ora.isValid() ? r.ora : cOrologio::Adesso();
    const qint32 esatte = qint32(m_esiti.count(1)), errate = qint32(m_esiti.count(2));
    if (!m_storia->Registra(a, esatte, errate, qint32(m_esiti.size()) - esatte - errate)) Segnala();
}

void cRegistroStoria::Concluso(qint32 esatte, qint32 errate, qint32 nonDate, double punteggio, int superato) {
    if (!m_storia || m_test == 0) return;
    std::optional<double> p;
    std::optional<bool> s;
    if (superato >= 0) {
        p = punteggio;
        s = superato != 0;
    }
    if (m_storia->Concludi(m_test, cOrologio::Adesso(), esatte, errate, nonDate, p, s))
        m_concluso = true;
    else
        Segnala();
}
