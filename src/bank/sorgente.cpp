#include "bank/sorgente.h"

#include "bank/modencoding.h"
#include "common/salvataggio.h"
#include "common/testo.h"
#include "common/testo1252.h"

#include <algorithm>

namespace {
const char* const TagNoti[] = {
    "AM:", "NR:", "QI:", "QD:", "R1:", "R2:", "R3:", "R4:", "R5:", "HI:", "LE:", "NO:", "IM:"};

bool tagNoto(QStringView tag) {
    for (const char* t : TagNoti)
        if (tag == QLatin1String(t)) return true;
    return false;
}

bool qiBenFormato(QStringView carico, qint32 (&v)[4]) {
    const auto campi = carico.split(u',');
    if (campi.size() != 4) return false;
    for (int i = 0; i < 4; ++i)
        if (!InteroDecimale(campi[i], v[i])) return false;
    return true;
}

// The first character of the text that Windows-1252 cannot write.
QString primoEstraneo(QStringView testo) {
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const qsizetype n = testo[i].isHighSurrogate() && i + 1 < testo.size() ? 2 : 1;
        bool ok = false;
        AWindows1252(testo.sliced(i, n), &ok);
        if (!ok) return testo.sliced(i, n).toString();
        i += n - 1;
    }
    return QString();
}
} // namespace

cCompilatore::cCompilatore(const QString& banca) : m_file(banca) {
    if (!m_file.open(QIODevice::WriteOnly)) m_motivo = InItaliano(m_file.errorString());
}

cCompilatore::~cCompilatore() {
    Annulla();
}

bool cCompilatore::Aperto(QString& errore) const {
    errore = m_motivo;
    return m_motivo.isEmpty();
}

QStringList cCompilatore::Riga(QStringView testo) {
    if (testo.trimmed().isEmpty() || testo.startsWith(u'#')) return {};
    const QStringView tag = testo.left(3);
    const QStringView carico = testo.mid(3);
    if (!tagNoto(tag)) return {QStringLiteral("tag sconosciuto \"%1\"").arg(tag)};
    // Most payloads are plain ASCII, which needs no converter.
    bool ok = std::all_of(carico.cbegin(), carico.cend(), [](QChar c) { return c.unicode() < 0x80; });
    const QByteArray byte = ok ? carico.toLatin1() : AWindows1252(carico, &ok);
    if (!ok) {
        const QString c = primoEstraneo(carico);
        return {QStringLiteral("il carattere \"%1\" (U+%2) non esiste in Windows-1252")
                    .arg(c)
                    .arg(c.isEmpty() ? 0u : c.toUcs4().value(0), 4, 16, QLatin1Char('0'))};
    }
    if (tag == QLatin1String("QI:")) {
        qint32 v[4];
        if (!qiBenFormato(carico, v))
            return {QStringLiteral("QI: vuole quattro numeri interi separati da virgole "
                                   "(gazzetta,argomento,difficoltà,risposta corretta)")};
        // A correct answer past the bank's answers would make saved sessions unreadable.
        QStringList p;
        for (const QString& r : {ProblemaDifficolta(v[2]), ProblemaRispostaCorretta(v[3], m_risposte)})
            if (!r.isEmpty()) p << r;
        if (!p.isEmpty()) return p;
    } else if (tag == QLatin1String("NR:")) {
        const QString p = ProblemaNumeroRisposte(carico, m_risposte);
        if (!p.isEmpty()) return {p};
    }
    m_uscita += tag.toLatin1();
    // Trailing blanks never show (display texts are trimmed); dropping them makes
    // compila, esporta, compila give back the same bytes.
    m_uscita += TagCodificato(tag.toLatin1()) ? ModEncoding::Encode(TrimBlanksDestra(byte)) : byte;
    m_uscita += "\r\n";
    if (m_uscita.size() >= (1 << 20)) Svuota();
    return {};
}

bool cCompilatore::Svuota() {
    if (m_motivo.isEmpty() && !ScriviTutto(m_file, m_uscita, m_motivo) && m_motivo.isEmpty())
        m_motivo = QStringLiteral("?");
    m_uscita.resize(0);
    return m_motivo.isEmpty();
}

bool cCompilatore::Chiudi(QString& errore) {
    if (m_chiuso) {
        errore = QStringLiteral("banca già chiusa");
        return false;
    }
    m_chiuso = true;
    if (!Svuota() || !ConfermaSalvataggio(m_file, m_motivo)) {
        m_file.cancelWriting();
        errore = m_motivo;
        return false;
    }
    return true;
}

void cCompilatore::Annulla() {
    if (m_chiuso) return;
    m_chiuso = true;
    m_file.cancelWriting();
    m_file.commit(); // with writing cancelled, this only removes the temporary file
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
