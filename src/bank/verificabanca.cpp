#include "verificabanca.h"

#include "bank/cargomento.h"
#include "bank/lettorerighe.h"
#include "bank/modencoding.h"
#include "common/salvataggio.h"
#include "common/testo.h"
#include "common/testo1252.h"

#include <QFile>
#include <QHash>

using namespace ModVerificaBanca;

namespace {
// What a bank's reader relies on, line by line.
class cVerificatore {
public:
    explicit cVerificatore(ModVerificaBanca::cEsito& esito) : m_esito(esito) {}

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

    void Fine() {
        m_esito.quesiti = m_quesiti;
        m_esito.argomenti = m_argomenti.Count();
        m_esito.risposte = m_risposte;
    }

private:
    void Problema(const QString& testo) { m_esito.problemi << ModVerificaBanca::cProblema{m_n, testo}; }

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

    ModVerificaBanca::cEsito& m_esito;
    qint64 m_n = 0;
    qint64 m_quesiti = 0;
    qint32 m_risposte = 4;
    bool m_dopoArgomenti = false;
    cArgomenti m_argomenti;
    QHash<qint32, qint64> m_gazzette;
};
} // namespace

namespace ModVerificaBanca {

cEsito Verifica(const QString& percorso) {
    cEsito esito;
    QFile banca(percorso);
    if (!banca.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        esito.errore = InItaliano(banca.errorString());
        return esito;
    }
    esito.letta = true;
    cVerificatore v(esito);
    cLettoreRighe lettore(banca);
    QByteArrayView riga;
    while (lettore.Prossima(riga))
        v.Riga(lettore.NumeroRiga(), riga);
    v.Fine();
    return esito;
}

QString ProblemaDifficolta(qint32 difficolta) {
    if (difficolta == 1 || difficolta == 2 || difficolta == 3 || difficolta == 9) return QString();
    return QStringLiteral("QI: difficoltà %1 non è 1, 2, 3 o 9").arg(difficolta);
}

QString ProblemaRispostaCorretta(qint32 corretta, qint32 risposte) {
    if (corretta >= 1 && corretta <= risposte) return QString();
    return QStringLiteral("QI: risposta corretta %1 fuori da 1..%2").arg(corretta).arg(risposte);
}

QString ProblemaNumeroRisposte(QStringView carico, qint32& risposte) {
    qint32 v;
    if (!InteroDecimale(carico, v) || v < 1 || v > 5)
        return QStringLiteral("NR: il numero di risposte va da 1 a 5");
    risposte = v;
    return QString();
}

bool TagCodificato(QByteArrayView tag) {
    static const char* const codificati[] = {
        "QD:", "R1:", "R2:", "R3:", "R4:", "R5:", "HI:", "LE:", "NO:", "IM:"};
    for (const char* t : codificati)
        if (tag == QByteArrayView(t)) return true;
    return false;
}

} // namespace ModVerificaBanca
