#include "revisione.h"

#include "bank/aggiornamento.h"
#include "bank/cargomento.h"
#include "bank/cdocumento.h"
#include "common/avvisi.h"
#include "common/errore.h"
#include "compose/estrazione.h"
#include "state/modglobal.h"
#include "state/modlog.h"

#include <QHash>
#include <QSet>

using namespace ModGlobal;

namespace ModRevisione {

namespace {
const QString Attenzione = QStringLiteral("Attenzione!");

void avviso(const QString& testo) {
    ModAvvisi::Mostra(testo, Attenzione, IAvvisi::Icona::Avviso);
}

// Nothing of a retry that cannot start stays loaded.
void rilascia() {
    gQuesiti.reset();
    gDocumento.reset();
    gRecordBase.reset();
}
} // namespace

QList<cVoce> Voci(const cStoria& storia, qint64 test, const cDocumento* banca) {
    QHash<QByteArray, std::shared_ptr<cQuesito>> perChiave;
    if (banca)
        for (const auto& q : *banca->Quesiti())
            if (!perChiave.contains(ChiaveQuesito(*q))) perChiave.insert(ChiaveQuesito(*q), q);

    const QList<cStoria::cQuesito> quesiti = storia.Quesiti(test);
    QSet<QByteArray> chiaviTest;
    for (const cStoria::cQuesito& d : quesiti)
        chiaviTest.insert(d.chiave);
    QHash<qint32, qsizetype> indice;         // position -> entry
    QHash<qint32, QList<QByteArray>> ordine; // position -> the answers' texts in the order shown
    QList<cVoce> voci;
    for (const cStoria::cQuesito& d : quesiti) {
        cVoce v;
        v.posizione = d.posizione;
        v.codice = d.codice;
        v.argomento = d.argomento;
        v.chiave = d.chiave;
        v.data = d.data;
        v.corretta = d.corretta;
        v.quesito = perChiave.value(d.chiave);
        if (!v.quesito && banca) {
            // The question at its old code, when it is plausibly the same one edited: same topic, and not
            // another question of this test that moved there.
            const auto q = banca->Quesiti()->ItemByCodice(d.codice);
            if (q && q->Argomento() && q->Argomento()->Codice == d.argomento &&
                !chiaviTest.contains(ChiaveQuesito(*q))) {
                v.quesito = q;
                v.perCodice = true;
            }
        }
        if (v.quesito && v.quesito->Argomento())
            v.descrizioneArgomento = v.quesito->Argomento()->Descrizione;
        else if (const auto a = banca ? banca->Argomenti()->SafeItem(d.argomento) : nullptr)
            v.descrizioneArgomento = a->Descrizione;
        else
            v.descrizioneArgomento = QStringLiteral("Argomento %1").arg(d.argomento);
        if (v.quesito && !v.perCodice && !d.risposte.isEmpty()) {
            const QList<qint32> lettere = LettereDaImpronte(*v.quesito, d.risposte);
            if (lettere.size() == 6 && lettere.indexOf(0, 1) < 0) v.lettere = lettere;
        }
        indice.insert(d.posizione, voci.size());
        if (!d.risposte.isEmpty()) ordine.insert(d.posizione, d.risposte.split(';'));
        voci << v;
    }

    QList<bool> risposta(voci.size(), false);
    for (const cStoria::cRisposta& r : storia.Risposte(test)) {
        const qsizetype i = indice.value(r.posizione, -1);
        if (i < 0) continue;
        cVoce& v = voci[i];
        if (r.millisecondi >= 0) v.millisecondi = qMax<qint64>(v.millisecondi, 0) + r.millisecondi;
        if (r.esito == Rinviata) {
            if (!risposta[i]) v.esito = Rinviata;
        } else if (r.esito == Esatta || r.esito == Errata || r.esito == NonData) {
            risposta[i] = true;
            v.esito = r.esito;
            v.data = r.data;
            // The letter of the text given, in the order the row shows: true whatever order the
            // question had when it was answered (a test resumed after a crash).
            if (!r.impronta.isEmpty())
                if (const qsizetype l = ordine.value(r.posizione).indexOf(r.impronta); l >= 0)
                    v.data = qint32(l + 1);
        }
    }
    for (qsizetype i = 0; i < voci.size(); ++i) {
        cVoce& v = voci[i];
        // A resumed test's earlier answers were given in the test it resumed: only the letter is here.
        if (!risposta[i] && v.data != 0) v.esito = v.data == v.corretta ? Esatta : Errata;
        if (v.esito.isEmpty()) v.esito = NonData;
    }
    return voci;
}

bool Passa(const cVoce& v, Filtro filtro) {
    switch (filtro) {
    case Filtro::Errati:
        return v.esito == Errata;
    case Filtro::NonDati:
        return v.esito == NonData || v.esito == Rinviata;
    case Filtro::Tutti:
        break;
    }
    return true;
}

qint32 Conta(const QList<cVoce>& voci, Filtro filtro) {
    qint32 n = 0;
    for (const cVoce& v : voci)
        n += Passa(v, filtro);
    return n;
}

QList<cVoce> DaRipetere(const QList<cVoce>& voci) {
    QList<cVoce> r;
    for (const cVoce& v : voci)
        if (v.esito != Esatta) r << v;
    return r;
}

QString TipoTest(const cStoria::cTest& t) {
    if (t.modo == QLatin1String("esame")) return QStringLiteral("Esame");
    if (t.origine > 0) return QStringLiteral("Ripetizione");
    return QStringLiteral("Allenamento");
}

QString TestoSecondi(qint64 millisecondi) {
    return millisecondi < 0 ? QString() : QString::number((millisecondi + 500) / 1000);
}

QString TestoDurata(qint64 millisecondi) {
    const QString s = TestoSecondi(millisecondi);
    return s + (s == QLatin1String("1") ? QStringLiteral(" secondo") : QStringLiteral(" secondi"));
}

bool PreparaRipetizione(qint64 idTest) {
    const std::unique_ptr<cStoria> storia = std::make_unique<cStoria>(cStoria::PercorsoPer(gNomeFile));
    if (!storia->Aperta()) {
        avviso(QStringLiteral("Lo storico dei test non può essere letto (") + storia->Errore() +
               QStringLiteral(")."));
        return false;
    }
    const auto test = storia->TestConId(idTest);
    if (!test) {
        avviso(QStringLiteral("Il test scelto non è più nello storico."));
        return false;
    }
    if (DaRipetere(Voci(*storia, idTest, nullptr)).isEmpty()) {
        avviso(
            QStringLiteral("Nel test scelto non ci sono risposte errate né quesiti senza risposta: non c'è "
                           "niente da ripetere."));
        return false;
    }

    // The bank and its statistics as a draw opens them, the answers shuffled as the options say; the
    // questions are then taken by identity in the order of the test.
    gIDArgomento = 0;
    gOrdine = -1;
    gNumero = 0;
    try {
        ModFunzioni::EstraiQuesiti();
    } catch (const cErrore& e) {
        rilascia();
        avviso(QStringLiteral("La banca dati non può essere letta: ") + e.Descrizione() + QLatin1Char('.'));
        return false;
    }
    const QList<cVoce> voci = DaRipetere(Voci(*storia, idTest, gDocumento.get()));
    auto lista = std::make_shared<cQuesiti>();
    qint32 mancanti = 0;
    for (const cVoce& v : voci) {
        if (!v.quesito) {
            ++mancanti;
            continue;
        }
        if (lista->ItemByCodice(v.quesito->Codice)) continue;
        v.quesito->RispostaData = 0;
        lista->AddObject(v.quesito);
    }
    if (lista->Count() == 0) {
        rilascia();
        avviso(QStringLiteral("I quesiti da ripetere non sono più nella banca dati."));
        return false;
    }
    if (mancanti > 0)
        avviso(
            mancanti == 1
                ? QStringLiteral("Un quesito da ripetere non è più nella banca dati e non viene riproposto.")
                : QStringLiteral("%1 quesiti da ripetere non sono più nella banca dati e non vengono "
                                 "riproposti.")
                      .arg(mancanti));
    gQuesiti = lista;
    gNumero = lista->Count();
    gDescrizioneArgomento = test->descrizioneArgomento;
    ModFunzioni::ScriviLog(QStringLiteral("DOM:") + ModFunzioni::RigaImpostazioni());
    return true;
}

} // namespace ModRevisione
