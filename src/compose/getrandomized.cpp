// The randomised order of a question list, optionally grouped by a sorter's key.
#include "bank/cquesiti.h"
#include "common/avvisi.h"
#include "common/casuale.h"
#include "common/errore.h"
#include "compose/iquesitosorter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// One row of the sort table; rows with equal keys keep their list order.
struct Riga {
    qint64 ordine;
    quint32 casuale;
    qint32 posizione;
};

// Five decimal digits from 00000 to 99000: r in [0, 1) times 99000, rounded.
quint32 chiaveCasuale() {
    return quint32(std::lround(double(ModCasuale::Rnd()) * 99000.0));
}

QString messaggioErrore(const QString& descrizione) {
    const QString a_capo = QStringLiteral("\r\n");
    return QStringLiteral("ERRORE IN ESTRAZIONE DEI QUESITI (\"") + descrizione + QStringLiteral("\").") +
           a_capo + a_capo +
           QStringLiteral(
               "Questo errore potrebbe essere causato dalla mancanza di alcuni componenti di sistema.") +
           a_capo + QStringLiteral("Provare a scaricare e installare questo aggiornamento:") + a_capo +
           a_capo + QStringLiteral("    https://packages.debian.org/bookworm/qt6-base-dev") + a_capo +
           a_capo +
           QStringLiteral(
               "Dopo l'installazione provare a eseguire nuovamente Tormiquest senza reinstallarlo.");
}
} // namespace

cQuesiti::Lista cQuesiti::GetRandomized(IQuesitoSorter* Sorter) const {
    ModCasuale::Randomize();
    auto risultato = std::make_shared<cQuesiti>();
    std::vector<Riga> tabella;
    // Keys that are not all digits are compared as text, as a 16-wide text column compares them.
    std::vector<QString> testi;
    bool perTesto = false;
    try {
        tabella.reserve(m_voci.size());
        for (qint32 i = 0; i < Count(); ++i) {
            const cQuesito& q = *m_voci[size_t(i)];
            if (!Sorter) {
                if (q.Difficolta != 9) tabella.push_back({0, chiaveCasuale(), i});
                continue;
            }
            const quint32 casuale = chiaveCasuale();
            IQuesitoSorter::Chiave chiave = Sorter->ChiaveDi(q);
            if (chiave.salta) continue;
            perTesto = perTesto || !chiave.numerica;
            if (!chiave.testo.isEmpty()) {
                testi.resize(m_voci.size());
                testi[size_t(i)] = std::move(chiave.testo);
            }
            tabella.push_back({chiave.numero, casuale, i});
        }
        if (perTesto) {
            // A key given only as a number is written as its two seven-digit groups; the column is 16 wide.
            testi.resize(m_voci.size());
            for (Riga& r : tabella) {
                QString& t = testi[size_t(r.posizione)];
                if (t.isEmpty()) t = QStringLiteral("%1").arg(r.ordine, 14, 10, QLatin1Char('0'));
                t = t.leftJustified(16, u' ', true);
            }
            std::sort(tabella.begin(), tabella.end(), [&](const Riga& a, const Riga& b) {
                const int c = QString::compare(testi[size_t(a.posizione)], testi[size_t(b.posizione)]);
                if (c != 0) return c < 0;
                return std::tie(a.casuale, a.posizione) < std::tie(b.casuale, b.posizione);
            });
        } else {
            std::sort(tabella.begin(), tabella.end(), [](const Riga& a, const Riga& b) {
                return std::tie(a.ordine, a.casuale, a.posizione) <
                       std::tie(b.ordine, b.casuale, b.posizione);
            });
        }
    } catch (const cErrore& e) {
        ModAvvisi::Mostra(messaggioErrore(e.Descrizione()), ModAvvisi::TitoloApplicazione(),
                          IAvvisi::Icona::Nessuna);
        return risultato;
    } catch (const std::exception& e) {
        ModAvvisi::Mostra(messaggioErrore(QString::fromLocal8Bit(e.what())), ModAvvisi::TitoloApplicazione(),
                          IAvvisi::Icona::Nessuna);
        return risultato;
    }
    // The rows name their questions by position in this list: the keyed look-up needs no hash.
    risultato->m_voci.reserve(tabella.size());
    for (const Riga& r : tabella)
        risultato->AccodaUnico(m_voci[size_t(r.posizione)]);
    return risultato;
}
