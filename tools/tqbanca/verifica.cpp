#include "comandi.h"

#include "bank/cargomento.h"
#include "bank/lettorerighe.h"
#include "bank/modencoding.h"
#include "common/testo.h"
#include "common/testo1252.h"

#include <QHash>

namespace {
// What a bank's reader relies on, line by line.
class cVerificatore {
public:
    explicit cVerificatore(const QString& nome) : m_nome(nome) {}

    void Riga(qint64 n, QByteArrayView riga) {
        m_n = n;
        const QByteArrayView tag = riga.first(qMin<qsizetype>(3, riga.size()));
        const QByteArrayView carico = riga.size() > 3 ? riga.sliced(3) : QByteArrayView();
        if (tag == "AM:") {
            if (m_dopoArgomenti)
                Problema(QStringLiteral("argomento fuori dal blocco iniziale degli argomenti"));
            const QString titolo = DaWindows1252(carico);
            if (m_argomenti.SafeItem(titolo))
                Problema(QStringLiteral("argomento \"%1\" già presente").arg(titolo));
            m_argomenti.Add(titolo);
            return;
        }
        m_dopoArgomenti = true;
        if (tag == "NR:") {
            const QString p = ProblemaNumeroRisposte(DaWindows1252(carico), m_risposte);
            if (!p.isEmpty()) Problema(p);
        } else if (tag == "QI:") {
            Quesito(carico);
        } else if (TagCodificato(tag)) {
            if (!ModEncoding::BenFormato(carico))
                Problema(QStringLiteral("%1 testo codificato non fatto di gruppi interi dell'alfabeto")
                             .arg(QString::fromLatin1(tag)));
            if (m_quesiti == 0)
                Problema(QStringLiteral("%1 prima del primo QI:").arg(QString::fromLatin1(tag)));
        } else {
            Problema(riga.isEmpty() ? QStringLiteral("riga vuota")
                                    : QStringLiteral("tag sconosciuto \"%1\"").arg(DaWindows1252(tag)));
        }
    }

    int Fine() {
        Esito() << m_nome << ": " << m_quesiti << " quesiti, " << m_argomenti.Count() << " argomenti, "
                << m_risposte << " risposte per quesito, " << m_problemi
                << (m_problemi == 1 ? " problema\n" : " problemi\n");
        return m_problemi == 0 ? 0 : 1;
    }

private:
    void Problema(const QString& testo) {
        Esito() << "riga " << m_n << ": " << testo << "\n";
        ++m_problemi;
    }

    void Quesito(QByteArrayView carico) {
        ++m_quesiti;
        const auto campi = QByteArray(carico.data(), carico.size()).split(',');
        qint32 v[4] = {};
        if (campi.size() != 4) {
            Problema(
                QStringLiteral("QI: vuole quattro campi (gazzetta,argomento,difficoltà,risposta corretta)"));
            return;
        }
        static const char* const nomi[] = {"gazzetta", "argomento", "difficoltà", "risposta corretta"};
        for (int i = 0; i < 4; ++i)
            if (!InteroDecimale(campi[i], v[i])) {
                Problema(QStringLiteral("QI: %1 non è un numero intero").arg(QString::fromUtf8(nomi[i])));
                return;
            }
        if (v[1] < 1 || v[1] > m_argomenti.Count())
            Problema(QStringLiteral("QI: argomento %1 fuori da 1..%2").arg(v[1]).arg(m_argomenti.Count()));
        for (const QString& p : {ProblemaDifficolta(v[2]), ProblemaRispostaCorretta(v[3], m_risposte)})
            if (!p.isEmpty()) Problema(p);
        const auto gia = m_gazzette.constFind(v[0]);
        if (gia != m_gazzette.cend())
            Problema(QStringLiteral("QI: numero di gazzetta %1 già usato alla riga %2").arg(v[0]).arg(*gia));
        else
            m_gazzette.insert(v[0], m_n);
    }

    QString m_nome;
    qint64 m_n = 0;
    qint64 m_problemi = 0;
    qint64 m_quesiti = 0;
    qint32 m_risposte = 4;
    bool m_dopoArgomenti = false;
    cArgomenti m_argomenti;
    QHash<qint32, qint64> m_gazzette;
};
} // namespace

int Verifica(const QStringList& argomenti) {
    cOpzioni o;
    if (!o.Leggi(argomenti, {}, {})) return 1;
    if (o.parole.size() != 1) {
        Errori() << "uso: tqbanca verifica BANCA\n";
        return 1;
    }
    QFile banca(o.parole[0]);
    if (!ApriInLettura(banca)) return 1;
    cVerificatore v(o.parole[0]);
    cLettoreRighe lettore(banca);
    QByteArrayView riga;
    while (lettore.Prossima(riga))
        v.Riga(lettore.NumeroRiga(), riga);
    return v.Fine();
}
