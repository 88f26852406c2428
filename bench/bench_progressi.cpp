// How long the progress window takes to open on a long history: 10,000 tests (or as many as given) of
// 30 answers to the bank given, generated once into the bank's folder (its history store and statistics
// file).
#include "bank/aggiornamento.h"
#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "history/cstoria.h"
#include "progress/cprogressi.h"
#include "progress/frmprogressi.h"
#include "state/crecordbase.h"
#include "state/modglobal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
int Test = 10000;
constexpr int PerTest = 30;

// Tests over the last 400 days, a little better and quicker as they go; one in twenty an exam.
bool genera(const QString& db, const cDocumento& banca) {
    { cStoria schema(db); } // the schema, as the program makes it
    struct cDomanda {
        qint32 codice, argomento, corretta;
        QByteArray chiave;
    };
    QList<cDomanda> domande;
    for (const auto& q : *banca.Quesiti())
        if (q->Difficolta != 9)
            domande << cDomanda{q->Codice, q->Argomento() ? q->Argomento()->Codice : 0, q->RispostaCorretta,
                                ChiaveQuesito(*q)};
    if (domande.isEmpty()) return false;
    QRandomGenerator caso(20261213);
    bool ok = true;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("genera"));
        c.setDatabaseName(db);
        ok = c.open() && c.transaction();
        QSqlQuery t(c), q(c), r(c);
        t.prepare(QStringLiteral(
            "INSERT INTO test (id, banca, inizio, fine, modo, argomento, quesiti, esatte, errate,"
            " non_date, punteggio, superato) VALUES (?,?,?,?,?,0,?,?,?,?,?,?)"));
        q.prepare(
            QStringLiteral("INSERT INTO quesito (test, posizione, codice, chiave, argomento, corretta, data)"
                           " VALUES (?,?,?,?,?,?,?)"));
        r.prepare(
            QStringLiteral("INSERT INTO risposta (test, posizione, codice, chiave, argomento, data, corretta,"
                           " esito, millisecondi, ora) VALUES (?,?,?,?,?,?,?,?,?,?)"));
        const QDateTime primo = QDateTime::currentDateTimeUtc().addDays(-400);
        for (int i = 1; ok && i <= Test; ++i) {
            const double avanzamento = double(i) / Test;
            const QDateTime inizio = primo.addSecs(qint64(avanzamento * 400 * 86400));
            const bool esame = i % 20 == 0;
            int esatte = 0;
            for (int p = 1; p <= PerTest; ++p) {
                const cDomanda& d = domande[caso.bounded(int(domande.size()))];
                const bool giusta = caso.generateDouble() < 0.45 + 0.4 * avanzamento;
                const qint32 data = giusta ? d.corretta : (d.corretta % 4) + 1;
                esatte += giusta;
                const qint64 ms =
                    qint64(1000 * (8 + 30 * (1 - 0.5 * avanzamento)) * std::exp(caso.generateDouble() - 0.5));
                for (const QVariant& v :
                     {QVariant(i), QVariant(p), QVariant(d.codice), QVariant(QString::fromLatin1(d.chiave)),
                      QVariant(d.argomento), QVariant(d.corretta), QVariant(data)})
                    q.addBindValue(v);
                for (const QVariant& v :
                     {QVariant(i), QVariant(p), QVariant(d.codice), QVariant(QString::fromLatin1(d.chiave)),
                      QVariant(d.argomento), QVariant(data), QVariant(d.corretta),
                      QVariant(giusta ? QStringLiteral("esatta") : QStringLiteral("errata")), QVariant(ms),
                      QVariant(inizio.addSecs(p * 40).toString(Qt::ISODateWithMs))})
                    r.addBindValue(v);
                ok = ok && q.exec() && r.exec();
            }
            const double punteggio = esatte - 0.25 * (PerTest - esatte);
            for (const QVariant& v :
                 {QVariant(i), QVariant(QStringLiteral("tq_bench.bin")),
                  QVariant(inizio.toString(Qt::ISODateWithMs)),
                  QVariant(inizio.addSecs(PerTest * 40).toString(Qt::ISODateWithMs)),
                  QVariant(esame ? QStringLiteral("esame") : QStringLiteral("allenamento")),
                  QVariant(PerTest), QVariant(esatte), QVariant(PerTest - esatte), QVariant(0),
                  esame ? QVariant(punteggio) : QVariant(QMetaType::fromType<double>()),
                  esame ? QVariant(int(punteggio >= 18)) : QVariant(QMetaType::fromType<int>())})
                t.addBindValue(v);
            ok = ok && t.exec();
        }
        if (!ok) std::fprintf(stderr, "%s\n", qPrintable(r.lastError().text() + t.lastError().text()));
        ok = ok && c.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("genera"));
    return ok;
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench_progressi BANCA [TEST]\n");
        return 1;
    }
    if (argc > 2) Test = qMax(1, QByteArray(argv[2]).toInt());
    const QFileInfo file(QString::fromLocal8Bit(argv[1]));
    ImpostaCartellaProgramma(file.absolutePath());
    ModGlobal::gNomeFile = file.fileName();
    const QString db = cStoria::PercorsoPer(ModGlobal::gNomeFile);
    if (!QFileInfo::exists(db)) {
        cDocumento banca;
        banca.LoadFromText(PercorsoProgramma(ModGlobal::gNomeFile));
        cRecordBase statistiche;
        const QString rec = PercorsoProgramma(ModGlobal::NomeFileRecordBase());
        if (!statistiche.OpenExisting(rec)) statistiche.CreateNew(rec);
        for (const auto& q : *banca.Quesiti()) {
            cRecordSpec r;
            r.nVisualizzate = int(q->Codice % 7 == 0 ? 0 : 3 + q->Codice % 40);
            r.nEsatte = r.nVisualizzate / 2;
            r.nSbagliate = r.nVisualizzate - r.nEsatte;
            r.bnUltimoEsito = q->Codice % 5 == 0 ? 2 : 0;
            statistiche.WriteRecord(q->Codice, r);
        }
        if (!genera(db, banca)) {
            std::fprintf(stderr, "bench_progressi: storico non generato\n");
            return 1;
        }
    }
    // Best of five openings: the figures, then the window built, shown and painted.
    qint64 meglio = -1, calcoloMeglio = 0, finestraMeglio = 0;
    int righe = 0;
    for (int prova = 0; prova < 5; ++prova) {
        QElapsedTimer t;
        t.start();
        cProgressi p = cProgressi::Calcola();
        const qint64 calcolo = t.elapsed();
        righe = int(p.punti.size());
        frmProgressi finestra(std::move(p));
        finestra.show();
        QApplication::processEvents();
        finestra.grab(); // painted, charts included
        const qint64 totale = t.elapsed();
        if (meglio < 0 || totale < meglio) {
            meglio = totale;
            calcoloMeglio = calcolo;
            finestraMeglio = totale - calcolo;
        }
    }
    std::printf("%d test, %d risposte: apertura %lld ms (dati %lld ms, finestra %lld ms)\n", righe,
                righe * PerTest, static_cast<long long>(meglio), static_cast<long long>(calcoloMeglio),
                static_cast<long long>(finestraMeglio));
    return 0;
}
