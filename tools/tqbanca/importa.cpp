#include "comandi.h"

#include "import/banca.h"
#include "import/lettore.h"
#include "import/piattaforme.h"
#include "import/scaricamento.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace {
const char UsoImporta[] = "uso: tqbanca importa [--formato auto|pdf|docx|odt|xlsx|ods|csv|aiken|gift|moodle] "
                          "[--chiave auto|grassetto|segno|riga|prima|tabella] [--chiave-file FILE] "
                          "[--argomento TITOLO] SORGENTE BANCA\n";

bool remoto(const QString& s) {
    return s.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           s.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}
} // namespace

// A published bank (a file or a URL) read into a bank: every problem on standard error, then the count.
int Importa(const QStringList& argomenti) {
    cOpzioni o;
    if (!o.Leggi(argomenti, {"--formato", "--chiave", "--chiave-file", "--argomento"}, {})) return 1;
    if (o.parole.size() != 2) {
        Errori() << UsoImporta;
        return 1;
    }
    const Import::cLettori lettori;
    Import::Opzioni opzioni;
    opzioni.formato = o.valori.value("--formato", QStringLiteral("auto"));
    if (!lettori.Formati().contains(opzioni.formato)) {
        Errori() << "tqbanca: --formato vuole uno tra " << lettori.Formati().join(u'|') << ", non \""
                 << opzioni.formato << "\"\n";
        return 1;
    }
    const QString chiave = o.valori.value("--chiave", QStringLiteral("auto"));
    if (!Import::ChiaveDaNome(chiave, opzioni.chiave) || opzioni.chiave == Import::Chiave::Colonna) {
        Errori() << "tqbanca: --chiave vuole uno tra auto|grassetto|segno|riga|prima|tabella, non \""
                 << chiave << "\"\n";
        return 1;
    }
    opzioni.fileChiave = o.valori.value("--chiave-file");
    opzioni.argomento = o.valori.value("--argomento");
    QString sorgente = o.parole[0];
    const QString banca = o.parole[1];

    QTemporaryDir temporanea;
    QString errore;
    if (remoto(sorgente)) {
        const QUrl url(sorgente);
        // The topic and the format's guess by name come from the address, not the temporary file.
        const QString nome = QFileInfo(url.path()).fileName();
        if (opzioni.argomento.isEmpty()) opzioni.argomento = QFileInfo(nome).completeBaseName();
        if (!temporanea.isValid()) {
            Errori() << "tqbanca: impossibile creare una cartella temporanea\n";
            return 1;
        }
        // The name only: never "." or "..", which would lead out of the temporary folder.
        const bool usabile = !nome.isEmpty() && nome != QLatin1String(".") && nome != QLatin1String("..");
        const QString locale = temporanea.filePath(usabile ? nome : QStringLiteral("scaricato"));
        if (!Import::Scarica(url, locale, nullptr, errore)) {
            Errori() << "tqbanca: impossibile scaricare " << sorgente << ": " << errore << "\n";
            return 1;
        }
        sorgente = locale;
    } else if (StessoFile(sorgente, banca)) {
        Errori() << "tqbanca: il sorgente e la banca sono lo stesso file: " << sorgente << "\n";
        return 1;
    }

    Import::Lettura lettura;
    if (!lettori.Leggi(sorgente, opzioni, lettura, errore)) {
        Errori() << "tqbanca: " << errore << "\n";
        return 1;
    }
    for (const QString& a : lettura.avvisi)
        Errori() << "tqbanca: " << a << "\n";
    qsizetype problemi = 0;
    for (qsizetype i = 0; i < lettura.quesiti.size(); ++i) {
        const Import::QuesitoLetto& q = lettura.quesiti[i];
        const QString nome = q.numero.isEmpty() ? QString::number(i + 1) : q.numero;
        for (const QString& p : q.problemi) {
            Errori() << "domanda " << nome << ": " << p
                     << (q.dove.isEmpty() ? QString() : " (" + q.dove + ")") << "\n";
            ++problemi;
        }
    }
    Import::Scrittura scritta;
    const bool ok = Import::ScriviBanca(lettura, banca, scritta, errore);
    for (const QString& a : scritta.avvisi)
        Errori() << "tqbanca: " << a << "\n";
    if (!ok && scritta.quesiti == 0 && lettura.Buoni() > 0)
        Errori() << "tqbanca: impossibile scrivere " << banca << ": " << errore << "\n";
    Errori() << "importati " << qint64(scritta.quesiti) << " quesiti in " << qint64(scritta.argomenti)
             << " argomenti, " << qint64(problemi) << " problemi\n";
    return ok ? 0 : 1;
}
