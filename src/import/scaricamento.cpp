/*
 * Downloads an http or https address into a file, replacing the destination only when the whole
 * body has arrived. Scarica checks the address, opens a QSaveFile, and then loops: each pass calls
 * Trasferisci for one request and follows redirects by hand, reusing the same open file, because a
 * 3xx body is never written. Trasferisci runs a local event loop until the reply finishes. It
 * streams a 2xx body into the file and records in an Esito why it stopped, the status and any
 * Location. Scarica turns that Esito into an Italian message, built by ErroreHttp or ErroreRete,
 * or else commits the file. The size, silence and redirect bounds come from LimitiScaricamento,
 * and progress reports and cancellation go through IAvanzamento.
 */
#include "import/scaricamento.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>

#if QT_CONFIG(ssl)
#include <QSslError>
#endif

namespace Import {
namespace {

// Why a transfer ended early. Nessuna means it ran until the reply finished; the other values are
// set by ferma, or by the final read after the loop.
enum class Interruzione { Nessuna, Annullato, Troppo, Silenzio, Scrittura };

// dichiarati stays -1 unless a 2xx answer carried a parsable Content-Length. scritti counts body
// bytes before they are written, so the block that crosses the bound is counted but not written.
struct Esito {
    Interruzione interruzione = Interruzione::Nessuna;
    int stato = 0;          // HTTP status
    qint64 dichiarati = -1; // Content-Length
    qint64 scritti = 0;
    QNetworkReply::NetworkError rete = QNetworkReply::NoError;
    QString testoErrore, motivoHttp, ssl;
    QUrl rinvio;
};

// Megabytes with one decimal and a comma as the separator: 5767168 bytes gives 5.5, shown as
// "5,5".
QString Mb(qint64 byte) {
    return QString::number(double(byte) / (1024 * 1024), 'f', 1).replace('.', ',');
}

// One request: the body of a 2xx answer goes to `out`, anything else is read and dropped.
Esito Trasferisci(QNetworkAccessManager& nam, const QUrl& url, QSaveFile& out, IAvanzamento* av,
                  const LimitiScaricamento& limiti) {
    QNetworkRequest richiesta(url);
    // Redirects are not followed by Qt, so Scarica can check each hop: the count, an https to http
    // downgrade, and the scheme.
    richiesta.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The bytes as they are, so that the size bound and Content-Length speak of the same bytes.
    richiesta.setRawHeader("Accept-Encoding", "identity");
    richiesta.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("tormiquestquiz"));
    Esito e;
    QEventLoop ciclo;
    QTimer silenzio, controllo;
    silenzio.setSingleShot(true);
    // At least one second, even when secondiSilenzio is zero or negative. Each readyRead and
    // downloadProgress restarts the timer, so it fires only after that long with no data.
    silenzio.setInterval(std::max(limiti.secondiSilenzio, 1) * 1000);
    // Polls for cancellation every 100 ms, so cancelling works even while the server sends
    // nothing.
    controllo.setInterval(100);
    std::unique_ptr<QNetworkReply> r(nam.get(richiesta));
    // Once only: the reply's own signals, emitted while it aborts, must not abort it again.
    const auto ferma = [&](Interruzione i) {
        if (e.interruzione != Interruzione::Nessuna) return;
        e.interruzione = i;
        r->abort();
    };
    // Also stores the status in e.stato, so each call refreshes it; the status is 0 until headers
    // arrive.
    const auto riuscita = [&]() {
        e.stato = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return e.stato >= 200 && e.stato < 300;
    };
    // Rejects a declared size over the bound before any body is read; the check applies only to
    // 2xx answers.
    QObject::connect(r.get(), &QNetworkReply::metaDataChanged, &ciclo, [&]() {
        if (!riuscita()) return;
        bool ok = false;
        const qint64 n = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        e.dichiarati = ok ? n : -1;
        if (e.dichiarati > limiti.massimoByte) ferma(Interruzione::Troppo);
    });
    QObject::connect(r.get(), &QNetworkReply::readyRead, &ciclo, [&]() {
        silenzio.start();
        // Read before the checks, so the data of non-2xx or aborted replies is drained from the
        // reply and dropped rather than kept in its buffer.
        const QByteArray b = r->readAll();
        if (!riuscita() || e.interruzione != Interruzione::Nessuna) return;
        e.scritti += b.size();
        // The bound is checked before writing: with a 10 MB bound, a block taking scritti from 9.9
        // MB to 10.1 MB stops the transfer unwritten.
        if (e.scritti > limiti.massimoByte)
            ferma(Interruzione::Troppo);
        else if (out.write(b) != b.size())
            ferma(Interruzione::Scrittura);
    });
    QObject::connect(r.get(), &QNetworkReply::downloadProgress, &ciclo, [&](qint64 ricevuti, qint64 totale) {
        silenzio.start();
        if (av && riuscita() && e.interruzione == Interruzione::Nessuna)
            av->Avanzamento(ricevuti, totale > 0 ? totale : -1);
        if (av && av->Annullato()) ferma(Interruzione::Annullato);
    });
#if QT_CONFIG(ssl)
    // The errors are only collected, not ignored, so the handshake still fails; ErroreRete shows
    // this text.
    QObject::connect(r.get(), &QNetworkReply::sslErrors, &ciclo, [&](const QList<QSslError>& errori) {
        QStringList t;
        for (const QSslError& s : errori)
            t << s.errorString();
        e.ssl = t.join(QStringLiteral("; "));
    });
#endif
    QObject::connect(&silenzio, &QTimer::timeout, &ciclo, [&]() { ferma(Interruzione::Silenzio); });
    QObject::connect(&controllo, &QTimer::timeout, &ciclo, [&]() {
        if (av && av->Annullato()) ferma(Interruzione::Annullato);
    });
    QObject::connect(r.get(), &QNetworkReply::finished, &ciclo, &QEventLoop::quit);
    silenzio.start();
    controllo.start();
    // If the reply has already finished, finished was emitted before the connection and exec would
    // never return.
    if (!r->isFinished()) ciclo.exec();
    // Data may still be buffered after finished without a readyRead having delivered it. It gets
    // the same bound and write rules, set directly because the reply is already done.
    if (r->bytesAvailable() > 0 && riuscita() && e.interruzione == Interruzione::Nessuna) {
        const QByteArray b = r->readAll();
        e.scritti += b.size();
        if (e.scritti > limiti.massimoByte)
            e.interruzione = Interruzione::Troppo;
        else if (out.write(b) != b.size())
            e.interruzione = Interruzione::Scrittura;
    }
    // Takes the final status even when no 2xx path called riuscita.
    riuscita();
    e.motivoHttp = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    e.rete = r->error();
    e.testoErrore = r->errorString();
    // The Location is resolved against the request address, so a relative one such as /file.gift
    // keeps the request's scheme and host.
    if (e.stato >= 300 && e.stato < 400 && r->hasRawHeader("Location"))
        e.rinvio = url.resolved(QUrl::fromEncoded(r->rawHeader("Location")));
    return e;
}

QString ErroreHttp(const Esito& e, const QString& indirizzo) {
    // A leading space only when a reason phrase exists: 404 with "Not Found" gives "(errore 404
    // Not Found)", and without a phrase "(errore 404)".
    const QString motivo = e.motivoHttp.isEmpty() ? QString() : QStringLiteral(" ") + e.motivoHttp;
    switch (e.stato) {
    case 404:
    case 410:
        return QStringLiteral("Il file non esiste sul server (errore %1%2): %3")
            .arg(e.stato)
            .arg(motivo, indirizzo);
    case 401:
    case 403:
        return QStringLiteral("Il server non permette di scaricare il file (errore %1%2): %3")
            .arg(e.stato)
            .arg(motivo, indirizzo);
    default:
        if (e.stato >= 500)
            return QStringLiteral("Il server ha un problema e non ha dato il file (errore %1%2): %3")
                .arg(e.stato)
                .arg(motivo, indirizzo);
        return QStringLiteral("Il server ha risposto con l'errore %1%2: %3")
            .arg(e.stato)
            .arg(motivo, indirizzo);
    }
}

QString ErroreRete(const Esito& e, const QUrl& url, int secondi) {
    const QString indirizzo = url.toDisplayString(), host = url.host();
    // Picks a message from Qt's network error. For a failed handshake the collected SSL errors are
    // preferred over the generic error text.
    switch (e.rete) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Connessione rifiutata da %1: il server non accetta collegamenti (%2).")
            .arg(host, indirizzo);
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Server non trovato: %1 non esiste o manca la connessione a Internet.")
            .arg(host);
    case QNetworkReply::TimeoutError:
        return QStringLiteral("Il server non risponde da %1 secondi: scaricamento interrotto (%2).")
            .arg(secondi)
            .arg(indirizzo);
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Connessione sicura con %1 non riuscita: %2. Il file non è stato scaricato.")
            .arg(host, e.ssl.isEmpty() ? e.testoErrore : e.ssl);
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Lo scaricamento si è interrotto prima della fine: il server ha chiuso la "
                              "connessione (%1).")
            .arg(indirizzo);
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("La connessione a Internet manca o si è interrotta: %1").arg(indirizzo);
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("Il proxy della rete non ha permesso lo scaricamento: %1").arg(e.testoErrore);
    default:
        return QStringLiteral("Scaricamento non riuscito: %1 (%2).").arg(e.testoErrore, indirizzo);
    }
}

} // namespace

bool Scarica(const QUrl& url, const QString& destinazione, IAvanzamento* avanzamento, QString& errore) {
    return Scarica(url, destinazione, avanzamento, errore, LimitiScaricamento());
}

bool Scarica(const QUrl& url, const QString& destinazione, IAvanzamento* avanzamento, QString& errore,
             const LimitiScaricamento& limiti) {
    errore.clear();
    const QString scheme = url.scheme().toLower();
    // Only http or https with a host. This also rejects file addresses and ones without a host.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        errore =
            QStringLiteral("Indirizzo non valido: si possono scaricare solo indirizzi http:// o https:// "
                           "(%1).")
                .arg(url.toDisplayString());
        return false;
    }
    // The network manager and the event loop need an application object.
    if (!QCoreApplication::instance()) {
        errore = QStringLiteral("Lo scaricamento non può partire: il programma non è ancora avviato.");
        return false;
    }
    // QSaveFile writes to a temporary file. Every false return below leaves out uncommitted, so
    // the destination is left as it was.
    QSaveFile out(destinazione);
    if (!out.open(QIODevice::WriteOnly)) {
        errore = QStringLiteral("Impossibile scrivere il file %1: %2").arg(destinazione, out.errorString());
        return false;
    }
    QNetworkAccessManager nam;
    QUrl corrente = url;
    // rinvii counts redirects already followed. With massimoRinvii 2, the redirects at rinvii 0
    // and 1 are followed and the one at 2 fails; with 0, the first redirect fails.
    for (int rinvii = 0;; ++rinvii) {
        const Esito e = Trasferisci(nam, corrente, out, avanzamento, limiti);
        const QString indirizzo = corrente.toDisplayString();
        // Interruptions are handled first, because the abort also sets a network error that would
        // hide the real cause.
        switch (e.interruzione) {
        case Interruzione::Annullato:
            errore = QStringLiteral("Scaricamento annullato.");
            return false;
        case Interruzione::Troppo:
            errore = QStringLiteral("Il file da scaricare è troppo grande: più di %1 MB (%2).")
                         .arg(limiti.massimoByte / (1024 * 1024))
                         .arg(indirizzo);
            // When Content-Length already exceeded the bound, the message gives the declared size
            // too.
            if (e.dichiarati > limiti.massimoByte)
                errore = QStringLiteral("Il file da scaricare è troppo grande: %1 MB, più di %2 MB (%3).")
                             .arg(Mb(e.dichiarati))
                             .arg(limiti.massimoByte / (1024 * 1024))
                             .arg(indirizzo);
            return false;
        case Interruzione::Silenzio:
            errore = QStringLiteral("Il server non risponde da %1 secondi: scaricamento interrotto (%2).")
                         .arg(limiti.secondiSilenzio)
                         .arg(indirizzo);
            return false;
        case Interruzione::Scrittura:
            errore =
                QStringLiteral("Impossibile scrivere il file %1: %2").arg(destinazione, out.errorString());
            return false;
        case Interruzione::Nessuna:
            break;
        }
        if (e.stato >= 300 && e.stato < 400 && e.rinvio.isValid()) {
            const QString verso = e.rinvio.scheme().toLower();
            if (rinvii >= limiti.massimoRinvii) {
                errore = QStringLiteral("Troppi rinvii da un indirizzo all'altro (più di %1): %2")
                             .arg(limiti.massimoRinvii)
                             .arg(url.toDisplayString());
                return false;
            }
            // Only the downgrade is refused; moving from http to https is followed.
            if (corrente.scheme().toLower() == u"https" && verso == u"http") {
                errore = QStringLiteral(
                             "Il server rimanda da un indirizzo sicuro (https) a uno non sicuro (http): "
                             "scaricamento rifiutato (%1).")
                             .arg(e.rinvio.toDisplayString());
                return false;
            }
            // A 3xx with no valid Location skips this block and ends in the non-2xx message below.
            if ((verso != u"http" && verso != u"https") || e.rinvio.host().isEmpty()) {
                errore = QStringLiteral("Il server rimanda a un indirizzo che non si può scaricare: %1")
                             .arg(e.rinvio.toDisplayString());
                return false;
            }
            corrente = e.rinvio;
            continue;
        }
        // The status is checked before the network error, because Qt also reports 4xx and 5xx
        // answers as network errors, and the status gives the more specific message.
        if (e.stato >= 400) {
            errore = ErroreHttp(e, indirizzo);
            return false;
        }
        if (e.rete != QNetworkReply::NoError) {
            errore = ErroreRete(e, corrente, limiti.secondiSilenzio);
            return false;
        }
        // Catches status 0 without a network error, 1xx answers, and 3xx answers with no usable
        // Location.
        if (e.stato < 200 || e.stato >= 300) {
            errore = QStringLiteral("Il server ha dato una risposta che non contiene il file (stato %1): %2")
                         .arg(e.stato)
                         .arg(indirizzo);
            return false;
        }
        // A truncated body is detectable only when Content-Length was given; without one, any
        // length is accepted.
        if (e.dichiarati >= 0 && e.scritti != e.dichiarati) {
            errore = QStringLiteral(
                         "Lo scaricamento si è interrotto prima della fine: ricevuti %1 byte su %2 (%3).")
                         .arg(e.scritti)
                         .arg(e.dichiarati)
                         .arg(indirizzo);
            return false;
        }
        if (!out.commit()) {
            errore =
                QStringLiteral("Impossibile scrivere il file %1: %2").arg(destinazione, out.errorString());
            return false;
        }
        // A final report with received equal to total, so the progress shows completion.
        if (avanzamento) avanzamento->Avanzamento(e.scritti, e.scritti);
        return true;
    }
}

} // namespace Import
