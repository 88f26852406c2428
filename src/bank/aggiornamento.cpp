#include "aggiornamento.h"

#include "bank/cdocumento.h"
#include "bank/cfontetesti.h"
#include "common/salvataggio.h"
#include "state/crecordbase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <array>
#include <cerrno>
#include <cstdio>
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
// Written whole and flushed to the disk under a temporary name, for a rename later.
bool scriviProvvisorio(const QString& percorso, QByteArrayView dati, QString& errore) {
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        errore = InItaliano(f.errorString());
        return false;
    }
    if (!ScriviTutto(f, dati, errore) || !f.flush()) {
        if (errore.isEmpty()) errore = InItaliano(f.errorString());
        f.remove();
        return false;
    }
    ::fsync(f.handle());
    return true;
}

bool rinomina(const QString& da, const QString& a, QString& errore) {
    if (std::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) == 0) return true;
    errore = TestoErroreSistema(errno);
    return false;
}
} // namespace

namespace ModAggiornamento {

bool AggiornaBanca(const QString& banca, const QString& nuova, cConteggio& conteggio, QString& errore) {
    conteggio = {};
    const cFonteTesti byte(nuova);
    if (!byte.Aperta()) {
        QFile f(nuova);
        f.open(QIODevice::ReadOnly);
        errore = QStringLiteral("impossibile leggere %1: %2").arg(nuova, InItaliano(f.errorString()));
        return false;
    }
    if (QFileInfo(banca).exists() &&
        QFileInfo(banca).canonicalFilePath() == QFileInfo(nuova).canonicalFilePath()) {
        errore = QStringLiteral("la banca nuova è già quella in uso");
        return false;
    }
    cDocumento vecchio, nuovo;
    vecchio.LoadFromText(banca);
    nuovo.LoadFromText(nuova);

    const QString statistiche = banca + QStringLiteral(".rec");
    const bool conStatistiche = QFileInfo::exists(statistiche);
    QByteArray record;
    if (conStatistiche) {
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
    conteggio.eliminati = vecchio.Quesiti()->Count() - conteggio.conservati;

    // Both files complete beside their places, then renamed: the statistics first, kept aside so that
    // they come back if the bank cannot follow.
    const QString bancaProvvisoria = banca + QStringLiteral(".aggiorna"),
                  recProvvisorio = statistiche + QStringLiteral(".aggiorna"),
                  recPrima = statistiche + QStringLiteral(".prima");
    auto pulisci = [&] {
        QFile::remove(bancaProvvisoria);
        QFile::remove(recProvvisorio);
    };
    if (!scriviProvvisorio(bancaProvvisoria, byte.Dati(), errore) ||
        (conStatistiche && !scriviProvvisorio(recProvvisorio, nuoviRecord, errore))) {
        pulisci();
        errore = QStringLiteral("impossibile scrivere accanto a %1: %2").arg(banca, errore);
        return false;
    }
    if (conStatistiche) {
        QFile::remove(recPrima);
        if (::link(QFile::encodeName(statistiche).constData(), QFile::encodeName(recPrima).constData()) !=
                0 &&
            !QFile::copy(statistiche, recPrima)) {
            pulisci();
            errore = QStringLiteral("impossibile conservare %1 durante l'aggiornamento").arg(statistiche);
            return false;
        }
        if (!rinomina(recProvvisorio, statistiche, errore)) {
            pulisci();
            QFile::remove(recPrima);
            return false;
        }
    }
    if (!rinomina(bancaProvvisoria, banca, errore)) {
        QString ripristino;
        if (conStatistiche) rinomina(recPrima, statistiche, ripristino);
        pulisci();
        return false;
    }
    QFile::remove(recPrima);
    return true;
}

bool AggiornaCopia(const QString& nuova, const QString& copia, QString& errore) {
    cConteggio c;
    return AggiornaBanca(copia, nuova, c, errore);
}

} // namespace ModAggiornamento
