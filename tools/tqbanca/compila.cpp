#include "comandi.h"

#include "common/salvataggio.h"

#include "bank/lettorerighe.h"
#include "bank/modencoding.h"
#include "common/testo.h"
#include "common/testo1252.h"

#include <QSaveFile>
#include <QStringDecoder>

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

int Compila(const QStringList& argomenti) {
    cOpzioni o;
    if (!o.Leggi(argomenti, {}, {})) return 1;
    if (o.parole.size() != 2) {
        Errori() << "uso: tqbanca compila SORGENTE BANCA\n";
        return 1;
    }
    if (StessoFile(o.parole[0], o.parole[1])) {
        Errori() << "tqbanca: il sorgente e la banca sono lo stesso file: " << o.parole[0] << "\n";
        return 1;
    }
    QFile sorgente(o.parole[0]);
    if (!ApriInLettura(sorgente)) return 1;
    QSaveFile banca(o.parole[1]);
    if (!banca.open(QIODevice::WriteOnly)) {
        Errori() << "tqbanca: impossibile scrivere " << o.parole[1] << ": " << banca.errorString() << "\n";
        return 1;
    }

    cLettoreRighe lettore(sorgente);
    QByteArrayView riga;
    QByteArray uscita;
    qint64 errori = 0;
    QString motivo;      // why the bank could not be written
    qint32 risposte = 4; // answers per question, until an "NR:" line says otherwise
    auto errore = [&](const QString& testo) {
        Errori() << o.parole[0] << ": riga " << lettore.NumeroRiga() << ": " << testo << "\n";
        ++errori;
    };
    while (lettore.Prossima(riga)) {
        QStringDecoder utf8(QStringConverter::Utf8);
        const QString testo = utf8.decode(riga);
        if (utf8.hasError()) {
            errore(QStringLiteral("testo non in UTF-8"));
            continue;
        }
        if (testo.trimmed().isEmpty() || testo.startsWith(u'#')) continue;
        const QStringView tag = QStringView(testo).left(3);
        const QStringView carico = QStringView(testo).mid(3);
        if (!tagNoto(tag)) {
            errore(QStringLiteral("tag sconosciuto \"%1\"").arg(tag));
            continue;
        }
        bool ok = false;
        const QByteArray byte = AWindows1252(carico, &ok);
        if (!ok) {
            const QString c = primoEstraneo(carico);
            errore(QStringLiteral("il carattere \"%1\" (U+%2) non esiste in Windows-1252")
                       .arg(c)
                       .arg(c.isEmpty() ? 0u : c.toUcs4().value(0), 4, 16, QLatin1Char('0')));
            continue;
        }
        if (tag == QLatin1String("QI:")) {
            qint32 v[4];
            if (!qiBenFormato(carico, v)) {
                errore(QStringLiteral("QI: vuole quattro numeri interi separati da virgole "
                                      "(gazzetta,argomento,difficoltà,risposta corretta)"));
                continue;
            }
            // A correct answer past the bank's answers would make saved sessions unreadable.
            const QString p[] = {ProblemaDifficolta(v[2]), ProblemaRispostaCorretta(v[3], risposte)};
            if (!p[0].isEmpty()) errore(p[0]);
            if (!p[1].isEmpty()) errore(p[1]);
            if (!p[0].isEmpty() || !p[1].isEmpty()) continue;
        } else if (tag == QLatin1String("NR:")) {
            const QString p = ProblemaNumeroRisposte(carico, risposte);
            if (!p.isEmpty()) {
                errore(p);
                continue;
            }
        }
        uscita += tag.toLatin1();
        // Trailing blanks never show (display texts are trimmed); dropping them makes
        // compila, esporta, compila give back the same bytes.
        uscita += TagCodificato(tag.toLatin1()) ? ModEncoding::Encode(TrimBlanksDestra(byte)) : byte;
        uscita += "\r\n";
        if (uscita.size() >= (1 << 20)) {
            if (!ScriviTutto(banca, uscita, motivo)) break;
            uscita.resize(0);
        }
    }
    if (!motivo.isEmpty()) {
        banca.cancelWriting();
        Errori() << "tqbanca: impossibile scrivere " << o.parole[1] << ": " << motivo << "\n";
        return 1;
    }
    if (errori > 0) {
        banca.cancelWriting();
        Errori() << o.parole[0] << ": " << errori << (errori == 1 ? " errore" : " errori")
                 << ", banca non scritta\n";
        return 1;
    }
    if (!ScriviTutto(banca, uscita, motivo) || !ConfermaSalvataggio(banca, motivo)) {
        Errori() << "tqbanca: impossibile scrivere " << o.parole[1] << ": " << motivo << "\n";
        return 1;
    }
    return 0;
}
