#include "ctestincorso.h"

#include "bank/cquesiti.h"
#include "state/modlog.h"

namespace {
QString dueCifre(qint32 v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}
const QString ACapo = QStringLiteral("\r\n");
} // namespace

void cContoAllaRovescia::Avvia(qint32 ore, qint32 minuti) {
    OreResidue = ore;
    MinutiResidui = minuti;
    SecondiResidui = 0;
}

bool cContoAllaRovescia::Tick() {
    if (--SecondiResidui < 0) {
        SecondiResidui = 59;
        if (--MinutiResidui < 0) {
            MinutiResidui = 59;
            if (--OreResidue < 0) OreResidue = 0;
        }
    }
    return OreResidue == 0 && MinutiResidui == 0 && SecondiResidui == 0;
}

QString cContoAllaRovescia::Testo() const {
    return dueCifre(OreResidue) + u':' + dueCifre(MinutiResidui) + u':' + dueCifre(SecondiResidui);
}

cTestInCorso::cTestInCorso(std::shared_ptr<cQuesiti> quesiti, std::shared_ptr<cRecordBase> statistiche,
                           bool registraErrori)
    : m_quesiti(quesiti ? std::move(quesiti) : std::make_shared<cQuesiti>()),
      m_statistiche(std::move(statistiche)), m_registraErrori(registraErrori) {
}

std::shared_ptr<cQuesito> cTestInCorso::Corrente() const {
    return Posizione >= 1 && Posizione <= m_quesiti->Count() ? m_quesiti->Item(Posizione) : nullptr;
}

bool cTestInCorso::Prossimo() {
    const qint32 n = m_quesiti->Count();
    for (;;) {
        if (Posizione >= n) {
            qint32 k = 0;
            for (qint32 i = 1; i <= n && k == 0; ++i)
                if (m_quesiti->Item(i)->RispostaData == 0) k = i;
            if (k == 0) return false;
            AggiornaContatore(n + 1);
            Posizione = k - 1;
        }
        if (Posizione < 0) Posizione = 0; // a resume point before the start
        ++Posizione;
        if (m_quesiti->Item(Posizione)->RispostaData == 0) return true;
    }
}

cRecordSpec cTestInCorso::Leggi(const cQuesito& q) const {
    try {
        if (m_statistiche) return m_statistiche->ReadRecord(q.Codice);
    } catch (...) {
    }
    return cRecordSpec();
}

void cTestInCorso::Scrivi(const cQuesito& q, const cRecordSpec& r) {
    try {
        if (m_statistiche) m_statistiche->WriteRecord(q.Codice, r);
    } catch (...) {
        // A statistics file that cannot be written loses this change; the test goes on.
    }
}

cRecordSpec cTestInCorso::Visualizza(bool senzaVisualizzazione) {
    const auto q = Corrente();
    cRecordSpec prima;
    if (q) {
        prima = Leggi(*q);
        if (!senzaVisualizzazione) {
            cRecordSpec r = prima;
            ++r.nVisualizzate;
            Scrivi(*q, r);
        }
    }
    AggiornaContatore(Posizione);
    m_visto.start();
    return prima;
}

bool cTestInCorso::Rispondi(int indice) {
    const auto q = Corrente();
    if (!q) return false;
    q->RispostaData = indice + 1;
    const bool esatta = q->RispostaData == q->RispostaCorretta;
    ModFunzioni::ScriviLog(QStringLiteral("DOM:") + ModFunzioni::DataOraCorrente() + u'|' +
                           QString::number(q->Codice) + u'|' + (esatta ? u'1' : u'0'));
    if (esatta) ++NumEsatte;
    cRecordSpec r = Leggi(*q);
    if (esatta) {
        ++r.nEsatte;
    } else if (m_registraErrori) {
        r.bnUltimoEsito = 2;
        ++r.nSbagliate;
    }
    Scrivi(*q, r);
    return esatta;
}

bool cTestInCorso::Segnato() const {
    const auto q = Corrente();
    return q && Leggi(*q).bnUltimoEsito == 2;
}

void cTestInCorso::CambiaSegno() {
    const auto q = Corrente();
    if (!q) return;
    cRecordSpec r = Leggi(*q);
    r.bnUltimoEsito = r.bnUltimoEsito == 2 ? 1 : 2;
    Scrivi(*q, r);
}

void cTestInCorso::AggiornaContatore(qint32 posizione) {
    NumSuperate = qMax(NumSuperate, posizione - 1);
}

QString cTestInCorso::RigaNumero() const {
    const auto q = Corrente();
    return QStringLiteral("Quesito n.%1 su %2 totali - (codice %3)")
        .arg(Posizione)
        .arg(m_quesiti->Count())
        .arg(q ? q->IDGazzetta : 0);
}

QString cTestInCorso::RigaPunteggio() const {
    QString riga = QStringLiteral("Risposte esatte: %1 su %2").arg(NumEsatte).arg(NumSuperate);
    if (NumSuperate > 0) riga += QStringLiteral("  (%1%)").arg(qint64(NumEsatte) * 100 / NumSuperate);
    return riga;
}

QString cTestInCorso::Riepilogo() const {
    const qint32 n = m_quesiti->Count();
    const qint64 percento = n > 0 ? qint64(NumEsatte) * 100 / n : 0;
    return QStringLiteral("  TEST COMPLETATO!") + ACapo + ACapo +
           QStringLiteral("Sono stati indovinati %1 quesiti, pari al %2% delle %3 domande totali.")
               .arg(NumEsatte)
               .arg(percento)
               .arg(n);
}

QString cTestInCorso::Lettera(qint32 risposta) {
    return risposta >= 1 && risposta <= 26 ? QString(QChar(u'A' + risposta - 1)) : QStringLiteral("?");
}

QString cTestInCorso::TestoDifficolta(qint32 difficolta) {
    switch (difficolta) {
    case 1:
        return QStringLiteral("facile");
    case 2:
        return QStringLiteral("media");
    case 3:
        return QStringLiteral("difficile");
    default:
        return QString();
    }
}

QString cTestInCorso::TestoAnnullato(const cQuesito& q) {
    return QStringLiteral("Il quesito attualmente visualizzato è stato ufficialmente annullato.") + ACapo +
           QStringLiteral(
               "Esso NON verrà proposto in sede d'esame, e quindi NON è necessario memorizzarlo.") +
           ACapo + ACapo + QStringLiteral("In questo test la risposta esatta è la lettera  --") +
           Lettera(q.RispostaCorretta) + QStringLiteral("--");
}

QString cTestInCorso::TestoRispostaCorretta(const cQuesito& q) {
    return QStringLiteral("La risposta corretta per questa domanda è la '") + Lettera(q.RispostaCorretta) +
           QStringLiteral("'.");
}
