// The cost of rebuilding every question's memory state from the history store: a synthetic history
// of N answers to the questions of a bank, spread over two years, then the daily review's reads.
#include "bank/aggiornamento.h"
#include "bank/cargomento.h"
#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "history/cstoria.h"
#include "memory/ripasso.h"
#include "state/modglobal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include <random>

namespace {
// One transaction for the whole history: writing it answer by answer would take minutes.
bool Scrivi(const QString& db, const QList<QByteArray>& chiavi, const QList<qint32>& argomenti,
            int risposte) {
    { cStoria crea(db); }
    bool ok = false;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        c.setDatabaseName(db);
        if (c.open() && c.transaction()) {
            QSqlQuery t(c);
            ok = t.exec(QStringLiteral("INSERT INTO test (banca, inizio, modo) VALUES ('bench', "
                                       "'2025-01-01T08:00:00.000Z', 'allenamento')"));
            QSqlQuery q(c);
            q.prepare(
                QStringLiteral("INSERT INTO risposta (test, posizione, codice, chiave, argomento, data, "
                               "corretta, esito, millisecondi, ora) VALUES (1,?,?,?,?,?,1,?,?,?)"));
            std::mt19937 g(1);
            std::uniform_int_distribution<int> quale(0, int(chiavi.size()) - 1);
            std::uniform_int_distribution<qint64> tempo(2000, 60000);
            const QDateTime inizio(QDate(2025, 1, 1), QTime(8, 0), Qt::UTC);
            for (int i = 0; ok && i < risposte; ++i) {
                const int k = quale(g);
                const bool giusta = g() % 100 < 80;
                // Answers in time order, about 410 a day for two years.
                const QDateTime ora = inizio.addMSecs(qint64(i) * 730 * 86400000LL / risposte);
                for (const QVariant& v :
                     {QVariant(i + 1), QVariant(k + 1), QVariant(QString::fromLatin1(chiavi[k])),
                      QVariant(argomenti[k]), QVariant(giusta ? 1 : 2),
                      QVariant(giusta ? QStringLiteral("esatta") : QStringLiteral("errata")),
                      QVariant(tempo(g)), QVariant(ora.toString(Qt::ISODateWithMs))})
                    q.addBindValue(v);
                ok = q.exec();
            }
            ok = ok && c.commit();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return ok;
}

template <typename F> double Migliore(F f) {
    double meglio = 1e30;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        meglio = std::min(meglio, double(t.nsecsElapsed()) / 1e6);
    }
    return meglio;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "uso: bench_ripasso CARTELLA BANCA [RISPOSTE]\n");
        return 1;
    }
    ImpostaCartellaProgramma(QString::fromLocal8Bit(argv[1]));
    ModGlobal::gNomeFile = QString::fromLocal8Bit(argv[2]);
    const int risposte = argc > 3 ? std::atoi(argv[3]) : 300000;

    cDocumento doc;
    doc.LoadFromText(PercorsoProgramma(ModGlobal::gNomeFile));
    if (doc.Quesiti()->Count() == 0) {
        std::fprintf(stderr, "banca vuota o illeggibile\n");
        return 1;
    }
    QList<QByteArray> chiavi;
    QList<qint32> argomenti;
    for (const auto& q : *doc.Quesiti()) {
        chiavi << ChiaveQuesito(*q);
        argomenti << (q->Argomento() ? q->Argomento()->Codice : 0);
    }
    const QString db = cStoria::PercorsoPer(ModGlobal::gNomeFile);
    QFile::remove(db);
    QFile::remove(db + QStringLiteral("-wal"));
    QFile::remove(db + QStringLiteral("-shm"));
    if (!Scrivi(db, chiavi, argomenti, risposte)) {
        std::fprintf(stderr, "impossibile scrivere %s\n", qPrintable(db));
        return 1;
    }

    QList<cStoria::cRipasso> lette;
    QString errore;
    const double lettura = Migliore([&] { ModRipasso::RipassiDellaBanca(lette, errore); });
    const ModFsrs::cParametri p = ModRipasso::Parametri();
    QHash<QByteArray, ModFsrs::cStatoMemoria> stati;
    const double ricostruzione = Migliore([&] { stati = ModRipasso::Stati(lette, p); });
    const QDate oggi(2027, 1, 5);
    qint32 dovuti = 0;
    const double conteggio = Migliore([&] { dovuti = ModRipasso::DaRipassareIl(0, oggi); });
    QMap<QDate, qint32> previsione;
    const double prev = Migliore([&] { previsione = ModRipasso::Previsione(30, oggi); });
    std::printf("%d risposte, %lld quesiti (%lld con uno stato): lettura %.0f ms, ricostruzione %.0f ms; "
                "da ripassare (banca e storico) %.0f ms (%d), previsione a 30 giorni %.0f ms\n",
                risposte, static_cast<long long>(chiavi.size()), static_cast<long long>(stati.size()),
                lettura, ricostruzione, conteggio, dovuti, prev);
    return 0;
}
