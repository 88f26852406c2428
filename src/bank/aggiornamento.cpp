#include "aggiornamento.h"

#include "bank/cdocumento.h"
#include "bank/cfontetesti.h"
#include "bank/verificabanca.h"
#include "common/salvataggio.h"
#include "state/crecordbase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString IdentitaQuesito(const cQuesito& q) {
    const qint32 c = q.RispostaCorretta;
    const QString risposta = c >= 1 && c <= 5 ? q.VisualRisposta(c) : QString();
    return q.VisualDescrizione().simplified() + QLatin1Char('\n') + risposta.simplified();
}

QByteArray ChiaveQuesito(const cQuesito& q) {
    return QCryptographicHash::hash(IdentitaQuesito(q).toUtf8(), QCryptographicHash::Sha1).toHex();
}

namespace {
QByteArray improntaTesto(const QString& testo) {
    return QCryptographicHash::hash(testo.simplified().toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
}
} // namespace

QByteArray ImpronteRisposte(const cQuesito& q) {
    QByteArrayList parti;
    for (qint32 l = 1; l <= 5; ++l)
        parti << improntaTesto(q.VisualRisposta(l));
    return parti.join(';');
}

QList<qint32> LettereDaImpronte(const cQuesito& q, QByteArrayView impronte) {
    const QList<QByteArray> parti = impronte.toByteArray().split(';'); // at most five are read
    QList<qint32> lettere(1, 0);
    std::array<QByteArray, 5> proprie;
    for (qint32 l = 1; l <= 5; ++l)
        proprie[size_t(l - 1)] = improntaTesto(q.VisualRisposta(l));
    std::array<bool, 5> prese{};
    for (qsizetype i = 0; i < qMin<qsizetype>(parti.size(), 5); ++i) {
        qint32 trovata = 0;
        for (qint32 l = 1; l <= 5 && trovata == 0; ++l)
            if (!prese[size_t(l - 1)] && proprie[size_t(l - 1)] == parti[i]) trovata = l;
        if (trovata) prese[size_t(trovata - 1)] = true;
        lettere << trovata;
    }
    return lettere;
}

bool DisponiRisposte(cQuesito& q, QByteArrayView impronte) {
    const QList<qint32> lettere = LettereDaImpronte(q, impronte);
    if (lettere.size() != 6 || lettere.indexOf(0, 1) >= 0) return false; // matched letters are distinct
    // `dove[l]`: where the answer first at letter l is now; each swap keeps it up to date.
    std::array<qint32, 6> dove{0, 1, 2, 3, 4, 5}, chi{0, 1, 2, 3, 4, 5};
    const qint32 corretta = q.RispostaCorretta, data = q.RispostaData;
    for (qint32 p = 1; p <= 5; ++p) {
        const qint32 da = dove[size_t(lettere[p])];
        if (da == p) continue;
        q.ScambiaRisposte(p, da);
        const qint32 a = chi[size_t(p)], b = chi[size_t(da)];
        std::swap(chi[size_t(p)], chi[size_t(da)]);
        dove[size_t(a)] = da;
        dove[size_t(b)] = p;
    }
    for (qint32 p = 1; p <= 5; ++p) {
        if (corretta == lettere[p]) q.RispostaCorretta = p;
        if (data == lettere[p]) q.RispostaData = p;
    }
    return true;
}

namespace {
// The test's injection point, read by this routine alone: "N" kills the process at step N, "fsync"
// makes the flushes to the disk fail.
const QByteArray& guasto() {
    static const QByteArray g = qgetenv("TQ_AGGIORNA_GUASTO");
    return g;
}
void passo(int n) {
    if (!guasto().isEmpty() && guasto().toInt() == n) ::raise(SIGKILL);
}

bool sincronizza(int descrittore, const QString& cosa, QString& errore) {
    int esito;
    do
        esito = guasto() == "fsync" ? (errno = EIO, -1) : ::fsync(descrittore);
    while (esito < 0 && errno == EINTR);
    if (esito == 0) return true;
    errore = QStringLiteral("impossibile confermare sul disco %1: %2").arg(cosa, TestoErroreSistema(errno));
    return false;
}

// A rename or a removal lasts only once the folder itself reached the disk.
bool sincronizzaCartella(const QString& file, QString& errore) {
    const QString cartella = QFileInfo(file).absolutePath();
    const int d = ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) {
        errore =
            QStringLiteral("impossibile aprire la cartella %1: %2").arg(cartella, TestoErroreSistema(errno));
        return false;
    }
    const bool ok = sincronizza(d, cartella, errore);
    ::close(d);
    return ok;
}

// Written whole and flushed to the disk under a temporary name, for a rename later.
bool scriviProvvisorio(const QString& percorso, QByteArrayView dati, QString& errore) {
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        errore = InItaliano(f.errorString());
        return false;
    }
    if (!ScriviTutto(f, dati, errore) || !f.flush() || !sincronizza(f.handle(), percorso, errore)) {
        if (errore.isEmpty()) errore = InItaliano(f.errorString());
        f.remove();
        return false;
    }
    return true;
}

bool rinomina(const QString& da, const QString& a, QString& errore) {
    if (std::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) == 0) return true;
    errore = TestoErroreSistema(errno);
    return false;
}

// The files of one update of `banca`: the new bank and statistics beside their places, and the journal
// that, once on the disk, says both are complete and the update must be finished.
struct cFileAggiornamento {
    QString banca, statistiche, bancaNuova, statisticheNuove, giornale, giornaleProvvisorio;
    QString statistichePrima; // what an earlier version kept aside while it renamed
    explicit cFileAggiornamento(const QString& b)
        : banca(b), statistiche(b + QStringLiteral(".rec")), bancaNuova(b + QStringLiteral(".aggiorna")),
          statisticheNuove(statistiche + QStringLiteral(".aggiorna")),
          giornale(b + QStringLiteral(".aggiornamento")),
          giornaleProvvisorio(giornale + QStringLiteral(".nuovo")),
          statistichePrima(statistiche + QStringLiteral(".prima")) {}
};
const QByteArray Giornale = "tormiquestquiz aggiornamento 1\n";

// "The bank cannot serve": unreadable, no question, or a problem verifica reports.
QString problemaBanca(const QString& percorso) {
    const ModVerificaBanca::cEsito v = ModVerificaBanca::Verifica(percorso);
    if (!v.letta) return QStringLiteral("impossibile leggere %1: %2").arg(percorso, v.errore);
    if (!v.problemi.isEmpty())
        return QStringLiteral("non è una banca valida: riga %1: %2")
            .arg(v.problemi.first().riga)
            .arg(v.problemi.first().testo);
    if (v.quesiti == 0) return QStringLiteral("non contiene alcun quesito");
    return QString();
}

// The statistics held by no one else while they are replaced: the program holds them shared while a test
// or its statistics window has them open.
class cBloccoStatistiche {
public:
    ~cBloccoStatistiche() {
        if (m_d >= 0) ::close(m_d);
    }
    // True when free (or missing: nothing to hold).
    bool Prendi(const QString& percorso) {
        m_d = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC);
        if (m_d < 0) return true;
        return ::flock(m_d, LOCK_EX | LOCK_NB) == 0;
    }

private:
    int m_d = -1;
};
} // namespace

namespace ModAggiornamento {

bool Completa(const QString& banca, QString& errore) {
    const cFileAggiornamento f(banca);
    QFile g(f.giornale);
    const bool giornale = g.open(QIODevice::ReadOnly) && g.readAll() == Giornale;
    g.close();
    const auto finisci = [&](const QString& cosa) {
        errore =
            QStringLiteral("aggiornamento di %1 interrotto: impossibile %2: %3").arg(banca, cosa, errore);
        return false;
    };
    if (giornale) {
        // Both new files were complete on the disk before the journal was: the update goes forward.
        if (QFileInfo::exists(f.statisticheNuove) && !rinomina(f.statisticheNuove, f.statistiche, errore))
            return finisci(QStringLiteral("completarlo"));
        if (QFileInfo::exists(f.bancaNuova) && !rinomina(f.bancaNuova, f.banca, errore))
            return finisci(QStringLiteral("completarlo"));
        if (!sincronizzaCartella(banca, errore)) return finisci(QStringLiteral("completarlo"));
        if (!QFile::remove(f.giornale)) return finisci(QStringLiteral("rimuoverne il giornale"));
        return sincronizzaCartella(banca, errore) || finisci(QStringLiteral("completarlo"));
    }
    // No journal: the bank in use was never touched; what was written beside it goes.
    bool resti = false;
    if (QFileInfo::exists(f.statistichePrima)) {
        // An earlier version renamed the statistics first: with its new bank still aside, the bank in use
        // is the old one, and so must be the statistics.
        if (QFileInfo::exists(f.bancaNuova) ? !rinomina(f.statistichePrima, f.statistiche, errore)
                                            : !QFile::remove(f.statistichePrima))
            return finisci(QStringLiteral("annullarlo"));
        resti = true;
    }
    for (const QString& p : {f.giornaleProvvisorio, f.giornale, f.bancaNuova, f.statisticheNuove})
        if (QFileInfo::exists(p)) {
            resti = true;
            if (!QFile::remove(p)) {
                errore = QStringLiteral("rimuovere %1").arg(p);
                return finisci(QStringLiteral("annullarlo"));
            }
        }
    return !resti || sincronizzaCartella(banca, errore) || finisci(QStringLiteral("annullarlo"));
}

bool CompletaCartella(const QString& cartella, QString& errore) {
    bool ok = true;
    for (const QString& nome :
         QDir(cartella).entryList({QStringLiteral("*.aggiornamento"), QStringLiteral("*.aggiornamento.nuovo"),
                                   QStringLiteral("*.aggiorna"), QStringLiteral("*.rec.prima")},
                                  QDir::Files)) {
        QString banca = nome;
        for (const char* fine :
             {".aggiornamento.nuovo", ".aggiornamento", ".rec.aggiorna", ".aggiorna", ".rec.prima"})
            if (banca.endsWith(QLatin1String(fine))) {
                banca.chop(qsizetype(qstrlen(fine)));
                break;
            }
        QString e;
        if (!Completa(cartella + QLatin1Char('/') + banca, e) && ok) {
            errore = e;
            ok = false;
        }
    }
    return ok;
}

bool AggiornaBanca(const QString& banca, const QString& nuova, cConteggio& conteggio, QString& errore,
                   bool daZero) {
    conteggio = {};
    if (!Completa(banca, errore)) return false;
    if (QFileInfo(banca).exists() &&
        QFileInfo(banca).canonicalFilePath() == QFileInfo(nuova).canonicalFilePath()) {
        errore = QStringLiteral("la banca nuova è già quella in uso");
        return false;
    }
    if (const QString p = problemaBanca(nuova); !p.isEmpty()) {
        errore = p.startsWith(QLatin1String("impossibile")) ? p : QStringLiteral("%1 %2").arg(nuova, p);
        return false;
    }
    const cFonteTesti byte(nuova);
    if (!byte.Aperta()) {
        QFile f(nuova);
        f.open(QIODevice::ReadOnly);
        errore = QStringLiteral("impossibile leggere %1: %2").arg(nuova, InItaliano(f.errorString()));
        return false;
    }
    const cFileAggiornamento file(banca);
    const QString& statistiche = file.statistiche;
    cBloccoStatistiche blocco;
    if (!blocco.Prendi(statistiche)) {
        errore = QStringLiteral("le statistiche di %1 sono in uso nel programma (un test o la finestra delle "
                                "statistiche è aperta): chiuderli e riprovare.")
                     .arg(QFileInfo(banca).fileName());
        return false;
    }
    const bool conStatistiche = QFileInfo::exists(statistiche);
    if (!daZero && QFileInfo::exists(banca))
        if (const QString p = problemaBanca(banca); !p.isEmpty() && conStatistiche) {
            errore =
                QStringLiteral("la banca in uso %1 non si può leggere (%2). Le statistiche non sono state "
                               "toccate: ripristinare la banca da una copia e riprovare, oppure ripetere il "
                               "comando con --statistiche-da-zero per installare la banca nuova con le "
                               "statistiche azzerate.")
                    .arg(QFileInfo(banca).fileName(), p);
            return false;
        }
    cDocumento vecchio, nuovo;
    if (!daZero) vecchio.LoadFromText(banca);
    nuovo.LoadFromText(nuova);

    QByteArray record;
    if (conStatistiche && !daZero) {
        QFile f(statistiche);
        if (!f.open(QIODevice::ReadOnly)) {
            errore =
                QStringLiteral("impossibile leggere %1: %2").arg(statistiche, InItaliano(f.errorString()));
            return false;
        }
        record = f.readAll();
    }
    // The old questions by identity, in bank order: two equal ones pass their records on in order.
    QHash<QByteArray, QList<qint32>> vecchi;
    if (!daZero)
        for (const auto& q : *vecchio.Quesiti())
            vecchi[ChiaveQuesito(*q)] << q->Codice;
    QByteArray nuoviRecord(qsizetype(nuovo.Quesiti()->Count()) * cRecordSpec::Dimensione, '\0');
    for (const auto& q : *nuovo.Quesiti()) {
        auto it = vecchi.find(ChiaveQuesito(*q));
        if (it == vecchi.end() || it->isEmpty()) {
            ++conteggio.nuovi;
            continue;
        }
        const qint64 da = qint64(it->takeFirst() - 1) * cRecordSpec::Dimensione;
        const qint64 a = qint64(q->Codice - 1) * cRecordSpec::Dimensione;
        if (da + cRecordSpec::Dimensione <= record.size())
            std::memcpy(nuoviRecord.data() + a, record.constData() + da, cRecordSpec::Dimensione);
        ++conteggio.conservati;
    }
    if (!daZero) conteggio.eliminati = vecchio.Quesiti()->Count() - conteggio.conservati;

    // Both files complete on the disk beside their places, then the journal that commits the update,
    // then the renames: killed before the journal, the update never happened; after it, it is finished.
    auto annulla = [&](const QString& motivo) {
        for (const QString& p :
             {file.bancaNuova, file.statisticheNuove, file.giornaleProvvisorio, file.giornale})
            QFile::remove(p);
        errore = motivo;
        return false;
    };
    if (!scriviProvvisorio(file.bancaNuova, byte.Dati(), errore))
        return annulla(QStringLiteral("impossibile scrivere accanto a %1: %2").arg(banca, errore));
    passo(1);
    if (conStatistiche && !scriviProvvisorio(file.statisticheNuove, nuoviRecord, errore))
        return annulla(QStringLiteral("impossibile scrivere accanto a %1: %2").arg(banca, errore));
    passo(2);
    if (!scriviProvvisorio(file.giornaleProvvisorio, Giornale, errore) || !sincronizzaCartella(banca, errore))
        return annulla(QStringLiteral("impossibile scrivere accanto a %1: %2").arg(banca, errore));
    passo(3);
    if (!rinomina(file.giornaleProvvisorio, file.giornale, errore) || !sincronizzaCartella(banca, errore))
        return annulla(QStringLiteral("impossibile scrivere accanto a %1: %2").arg(banca, errore));
    passo(4);
    if (conStatistiche && !rinomina(file.statisticheNuove, statistiche, errore)) {
        Completa(banca, errore);
        return false;
    }
    passo(5);
    if (!rinomina(file.bancaNuova, banca, errore)) {
        Completa(banca, errore);
        return false;
    }
    passo(6);
    if (!sincronizzaCartella(banca, errore)) return false; // the journal stays: the next start finishes it
    passo(7);
    if (!QFile::remove(file.giornale)) {
        errore = QStringLiteral("impossibile rimuovere %1").arg(file.giornale);
        return false;
    }
    passo(8);
    return sincronizzaCartella(banca, errore);
}

bool AggiornaCopia(const QString& nuova, const QString& copia, QString& errore) {
    cConteggio c;
    return AggiornaBanca(copia, nuova, c, errore);
}

} // namespace ModAggiornamento
