/*
 * A per-bank SQLite history of tests, their questions and every answer, opened through Qt's SQL
 * module on a connection name unique to each object. The constructor creates or migrates a
 * writable file to Versione, or opens a file it cannot write as immutable and read-only. Writers
 * run their own statement or transaction, and readers use QSqlQuery or, for the large answer
 * table, SQLite's C API through Scorri. m_aperta gates every call, while m_conRisposte and
 * m_conVersione2 record which later columns exist so each statement names only those. Every
 * failure passes through Fallito, which keeps the first one as Italian text for the user.
 */
#include "cstoria.h"

#include "common/cartella.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>
#include <sqlite3.h>
#include <unistd.h>

namespace {
// Stored as UTC ISO text with milliseconds and a trailing Z, the fixed 24-character form msDaTesto
// reads by position; an invalid time becomes an empty string.
QString testoOra(const QDateTime& t) {
    return t.isValid() ? t.toUTC().toString(Qt::ISODateWithMs) : QString();
}
QDateTime daTesto(const QVariant& v) {
    if (v.isNull()) return QDateTime();
    QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    // Read back in local time, as the rest of the program shows times.
    return t.isValid() ? t.toLocalTime() : t;
}
// The form testoOra writes, read without the general parser: a history holds hundreds of thousands.
std::optional<qint64> msDaTesto(QByteArrayView t) {
    // Reads `quante` digits from position `da`; any non-digit gives -1.
    const auto cifre = [&](int da, int quante) {
        int n = 0;
        for (int i = da; i < da + quante; ++i) {
            const char c = t[i];
            if (c < '0' || c > '9') return -1;
            n = n * 10 + (c - '0');
        }
        return n;
    };
    // The exact layout testoOra writes: dashes, T, colons, dot and Z at fixed offsets.
    if (t.size() == 24 && t[4] == '-' && t[7] == '-' && t[10] == 'T' && t[13] == ':' && t[16] == ':' &&
        t[19] == '.' && t[23] == 'Z') {
        const QDate d(cifre(0, 4), cifre(5, 2), cifre(8, 2));
        const int h = cifre(11, 2), m = cifre(14, 2), sec = cifre(17, 2), ms = cifre(20, 3);
        if (d.isValid() && h >= 0 && h < 24 && m >= 0 && m < 60 && sec >= 0 && sec < 60 && ms >= 0)
            return (d.toJulianDay() - 2440588) * 86400000LL + ((h * 60LL + m) * 60 + sec) * 1000 + ms;
    }
    // Any other form falls back to Qt's parser; text it cannot parse gives nullopt.
    const QDateTime v = QDateTime::fromString(QString::fromUtf8(t), Qt::ISODateWithMs);
    if (!v.isValid()) return std::nullopt;
    return v.toMSecsSinceEpoch();
}
// A typed null, so the bound column gets SQL NULL rather than a zero.
QVariant facoltativo(const std::optional<double>& v) {
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}
QVariant facoltativo(const std::optional<bool>& v) {
    return v ? QVariant(int(*v)) : QVariant(QMetaType::fromType<int>());
}

// The version-1 schema. Deleting a test row cascades to its quesito and risposta rows, and the
// indexes serve reading a test's answers and one question's answers in time order.
const char* const Schema1[] = {
    "CREATE TABLE test (id INTEGER PRIMARY KEY, banca TEXT NOT NULL, inizio TEXT NOT NULL, fine TEXT,"
    " modo TEXT NOT NULL, argomento INTEGER NOT NULL DEFAULT 0, descrizione_argomento TEXT,"
    " ordine INTEGER, numero INTEGER, limite_minuti INTEGER, quesiti INTEGER NOT NULL DEFAULT 0,"
    " esatte INTEGER NOT NULL DEFAULT 0, errate INTEGER NOT NULL DEFAULT 0, non_date INTEGER NOT NULL "
    "DEFAULT 0,"
    " punteggio REAL, superato INTEGER, origine INTEGER)",
    "CREATE TABLE quesito (test INTEGER NOT NULL REFERENCES test(id) ON DELETE CASCADE,"
    " posizione INTEGER NOT NULL, codice INTEGER NOT NULL, chiave TEXT NOT NULL, argomento INTEGER,"
    " corretta INTEGER, data INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (test, posizione))",
    "CREATE TABLE risposta (id INTEGER PRIMARY KEY, test INTEGER NOT NULL REFERENCES test(id) ON DELETE "
    "CASCADE,"
    " posizione INTEGER NOT NULL, codice INTEGER NOT NULL, chiave TEXT NOT NULL, argomento INTEGER,"
    " data INTEGER NOT NULL, corretta INTEGER NOT NULL, esito TEXT NOT NULL, millisecondi INTEGER,"
    " ora TEXT NOT NULL)",
    "CREATE INDEX risposta_test ON risposta(test, id)",
    "CREATE INDEX risposta_chiave ON risposta(chiave, ora)",
};
} // namespace

QString cStoria::PercorsoPer(const QString& nomeBanca) {
    // The store sits in the program folder, named after the bank without its last suffix:
    // "banca.txt" gives "banca.storia.db".
    return PercorsoProgramma(QFileInfo(nomeBanca).completeBaseName() + QStringLiteral(".storia.db"));
}

cStoria::cStoria(const QString& percorso) {
    // The counter gives each object its own connection, so two stores on the same file never close
    // or remove each other's.
    static QAtomicInteger<int> contatore;
    m_connessione = QStringLiteral("storia-%1").arg(contatore.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connessione);
    if (!db.isValid()) {
        Fallito(QStringLiteral("il driver SQLite di Qt non è disponibile"), db.lastError().text());
        return;
    }
    // A store this user cannot write (a read-only folder, a file of another user) is read as it is:
    // the write-ahead log would want to make its files beside it.
    const QFileInfo info(percorso);
    // Read-only only when the file exists and either it or its folder fails access(W_OK); a
    // missing file is opened for writing and so created.
    const bool soloLettura =
        info.isFile() && (::access(QFile::encodeName(percorso).constData(), W_OK) != 0 ||
                          ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0);
    if (soloLettura) {
        QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        // SQLite's immutable URI flag makes it take no locks and create no journal files beside a
        // file it may not write.
        url.setQuery(QStringLiteral("immutable=1"));
        db.setDatabaseName(url.toString());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    } else {
        db.setDatabaseName(percorso);
        // Two seconds of waiting for a store held elsewhere; ImpostaAttesa changes it later.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    }
    if (!db.open()) {
        Fallito(percorso, db.lastError().text());
        return;
    }
    m_aperta = true;
    if (soloLettura) {
        // A store that cannot be migrated is usable only if its schema is already between version
        // 1 and Versione.
        m_aperta = Versione1Almeno();
        // Only detects which later columns exist; none is added to a file opened read-only.
        AggiungiColonne(false);
        return;
    }
    // Foreign keys are off per connection by default in SQLite; without them, deleting a test or
    // its prediction would leave its rows behind.
    if (!Esegui(QStringLiteral("PRAGMA foreign_keys = ON")) || !Migra()) {
        m_aperta = false;
        return;
    }
    AggiungiColonne(true);
    // The write-ahead log makes each commit one append; a crash loses no committed answer.
    Esegui(QStringLiteral("PRAGMA journal_mode = WAL"));
    Esegui(QStringLiteral("PRAGMA synchronous = NORMAL"));
}

cStoria::~cStoria() {
    {
        // The handle lives in its own scope so it is released before removeDatabase, which
        // otherwise finds the connection still in use.
        QSqlDatabase db = QSqlDatabase::database(m_connessione, false);
        if (db.isValid()) db.close();
    }
    QSqlDatabase::removeDatabase(m_connessione);
}

void cStoria::ImpostaAttesa(int millisecondi) {
    // Per connection; a store that did not open is left untouched.
    if (m_aperta) Esegui(QStringLiteral("PRAGMA busy_timeout = %1").arg(millisecondi));
}

void cStoria::Fallito(const QString& dove, const QString& errore) {
    // SQLite speaks English: the causes a user can act on, in Italian.
    static const std::pair<const char*, const char*> cause[] = {
        {"database is locked", "è in uso da un altro programma"},
        {"database table is locked", "è in uso da un altro programma"},
        {"disk is full", "Spazio esaurito sul disco"},
        {"disk I/O error", "Errore di input/output sul disco"},
        {"readonly database", "non si può scrivere"},
        {"unable to open database file", "non si può aprire"},
        {"file is not a database", "non è un archivio valido"},
    };
    // The first known English phrase replaces the whole text: "database is locked" reaches the
    // user as "archivio dei test: è in uso da un altro programma"; an unknown text is kept as
    // SQLite gave it.
    QString testo = errore;
    for (const auto& [inglese, italiano] : cause)
        if (errore.contains(QLatin1String(inglese))) {
            testo = QString::fromUtf8(italiano);
            break;
        }
    // Only the first failure is kept, so the reason shown is the one that started the trouble;
    // with no text, just the place.
    if (m_errore.isEmpty()) m_errore = testo.isEmpty() ? dove : dove + QStringLiteral(": ") + testo;
}

bool cStoria::Esegui(const QString& sql) {
    // false: the existing connection is used as it is and never reopened here.
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    if (q.exec(sql)) return true;
    Fallito(QStringLiteral("archivio dei test"), q.lastError().text());
    return false;
}

bool cStoria::Migra() {
    QSqlDatabase db = QSqlDatabase::database(m_connessione, false);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        Fallito(QStringLiteral("archivio dei test illeggibile"), q.lastError().text());
        return false;
    }
    const int versione = q.value(0).toInt();
    // A file from a newer program is refused rather than rewritten.
    if (versione > Versione) {
        Fallito(QStringLiteral("archivio dei test scritto da una versione più recente del programma"),
                QString());
        return false;
    }
    if (versione == Versione) return true;
    // Each step brings the schema from one version to the next, in one transaction.
    if (!db.transaction()) {
        Fallito(QStringLiteral("archivio dei test"), db.lastError().text());
        return false;
    }
    bool ok = true;
    // A new file has version 0 and gets the whole version-1 schema, then the version-2 step below.
    if (versione < 1)
        for (const char* sql : Schema1)
            ok = ok && Esegui(QString::fromLatin1(sql));
    if (versione < 2) {
        // The text of each given answer, and the exam still running.
        QSqlQuery c(db);
        bool conRisposte = false;
        // The risposte column may already be there, since AggiungiColonne adds it to version-1
        // stores without raising the version; adding it again would fail and undo the whole
        // migration.
        if (c.exec(QStringLiteral("PRAGMA table_info(quesito)")))
            while (c.next())
                conRisposte = conRisposte || c.value(1).toString() == QLatin1String("risposte");
        c.finish();
        if (!conRisposte) ok = ok && Esegui(QStringLiteral("ALTER TABLE quesito ADD COLUMN risposte TEXT"));
        ok = ok && Esegui(QStringLiteral("ALTER TABLE risposta ADD COLUMN impronta TEXT")) &&
             Esegui(QStringLiteral("ALTER TABLE test ADD COLUMN in_corso INTEGER NOT NULL DEFAULT 0"));
    }
    // The new version number is written in the same transaction, so a failed step leaves the old
    // number and the old schema.
    ok = ok && Esegui(QStringLiteral("PRAGMA user_version = %1").arg(Versione));
    // Any failed step or a failed commit undoes everything; Fallito keeps an earlier step's error
    // over this one.
    if (!ok || !db.commit()) {
        db.rollback();
        Fallito(QStringLiteral("archivio dei test"), db.lastError().text());
        return false;
    }
    return true;
}

bool cStoria::Versione1Almeno() {
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        Fallito(QStringLiteral("archivio dei test illeggibile"), q.lastError().text());
        return false;
    }
    const int v = q.value(0).toInt();
    // An empty file (version 0) or one from a newer program cannot be used read-only.
    if (v >= 1 && v <= Versione) return true;
    Fallito(QStringLiteral("archivio dei test di una versione che non si può leggere senza scriverlo"),
            QString());
    return false;
}

// Sets m_conRisposte and m_conVersione2 from the tables' actual columns; the version-2 columns are
// only detected here, never added.
void cStoria::AggiungiColonne(bool scrivibile) {
    // Columns added after version 1 that older readers pass over: they keep the version number, and a
    // store that cannot take them still works without what they hold.
    QSqlDatabase db = QSqlDatabase::database(m_connessione, false);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(quesito)"))) return;
    while (q.next())
        if (q.value(1).toString() == QLatin1String("risposte")) m_conRisposte = true;
    q.finish();
    if (q.exec(QStringLiteral("PRAGMA table_info(risposta)")))
        while (q.next())
            if (q.value(1).toString() == QLatin1String("impronta")) m_conVersione2 = true;
    q.finish();
    // Added only to a writable store; if the ALTER fails the store works without answer orders.
    if (!m_conRisposte && scrivibile)
        m_conRisposte = QSqlQuery(db).exec(QStringLiteral("ALTER TABLE quesito ADD COLUMN risposte TEXT"));
}

// Returns the new test id, or 0 on any failure with nothing written; questions passed here are
// inserted in the same transaction.
qint64 cStoria::NuovoTest(const cTest& t, const QList<cQuesito>& quesiti) {
    if (!m_aperta) return 0;
    QSqlDatabase db = QSqlDatabase::database(m_connessione, false);
    if (!db.transaction()) {
        Fallito(QStringLiteral("archivio dei test"), db.lastError().text());
        return 0;
    }
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("INSERT INTO test (banca, inizio, modo, argomento, descrizione_argomento, ordine, "
                       "numero, limite_minuti,"
                       " quesiti, esatte, errate, non_date, origine%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?%2)")
            .arg(m_conVersione2 ? QStringLiteral(", in_corso") : QString(),
                 m_conVersione2 ? QStringLiteral(",?") : QString()));
    // The question count is the larger of the stated one and the rows given: cRegistroStoria
    // passes no rows and quesiti = 40, which stores 40.
    for (const QVariant& v :
         {QVariant(t.banca), QVariant(testoOra(t.inizio)), QVariant(t.modo), QVariant(t.argomento),
          QVariant(t.descrizioneArgomento), QVariant(t.ordine), QVariant(t.numero), QVariant(t.limiteMinuti),
          QVariant(qMax(t.quesiti, qint32(quesiti.size()))), QVariant(t.esatte), QVariant(t.errate), QVariant(t.nonDate),
          t.origine ? QVariant(t.origine) : QVariant(QMetaType::fromType<qint64>())})
        q.addBindValue(v);
    // The in_corso value is bound only where the statement names the column.
    if (m_conVersione2) q.addBindValue(int(t.inCorso));
    bool ok = q.exec();
    const qint64 id = q.lastInsertId().toLongLong();
    QSqlQuery r(db);
    ok = ok && InserisciQuesiti(r, id, quesiti);
    if (!ok || !db.commit()) {
        // Reports the error of the statement that failed, the test insert before the question
        // rows; when both ran, the commit's.
        Fallito(QStringLiteral("archivio dei test"),
                (ok ? db.lastError() : (q.lastError().isValid() ? q.lastError() : r.lastError())).text());
        db.rollback();
        return 0;
    }
    return id;
}

bool cStoria::InserisciQuesiti(QSqlQuery& r, qint64 test, const QList<cQuesito>& quesiti) {
    // One prepared statement is reused for every row.
    r.prepare(
        QStringLiteral("INSERT INTO quesito (test, posizione, codice, chiave, argomento, corretta, data") +
        (m_conRisposte ? QStringLiteral(", risposte) VALUES (?,?,?,?,?,?,?,?)")
                       : QStringLiteral(") VALUES (?,?,?,?,?,?,?)")));
    for (const cQuesito& d : quesiti) {
        for (const QVariant& v : {QVariant(test), QVariant(d.posizione), QVariant(d.codice),
                                  QVariant(QString::fromLatin1(d.chiave)), QVariant(d.argomento),
                                  QVariant(d.corretta), QVariant(d.data)})
            r.addBindValue(v);
        // Empty answer orders are stored as NULL.
        if (m_conRisposte)
            r.addBindValue(d.risposte.isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                                : QVariant(QString::fromLatin1(d.risposte)));
        // Stops at the first failing row; the caller rolls the whole batch back.
        if (!r.exec()) return false;
    }
    return true;
}

bool cStoria::AggiungiQuesiti(qint64 test, const QList<cQuesito>& quesiti) {
    if (!m_aperta || test <= 0) return false;
    QSqlDatabase db = QSqlDatabase::database(m_connessione, false);
    if (!db.transaction()) {
        Fallito(QStringLiteral("archivio dei test"), db.lastError().text());
        return false;
    }
    QSqlQuery r(db);
    // One transaction per batch: either all of its rows are written or none, so ScriviLotto can
    // try the same range again.
    if (!InserisciQuesiti(r, test, quesiti) || !db.commit()) {
        Fallito(QStringLiteral("archivio dei test"), (r.lastError().isValid() ? r.lastError() : db.lastError()).text());
        db.rollback();
        return false;
    }
    return true;
}

// Three writes in one transaction: the answer row, the question's given letter and the test's
// running counts, so they never disagree after a crash.
bool cStoria::Registra(const cRisposta& a, qint32 esatte, qint32 errate, qint32 nonDate) {
    if (!m_aperta || a.test <= 0) return false;
    QSqlDatabase db = QSqlDatabase::database(m_connessione, false);
    if (!db.transaction()) {
        Fallito(QStringLiteral("archivio dei test"), db.lastError().text());
        return false;
    }
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("INSERT INTO risposta (test, posizione, codice, chiave, argomento, data, corretta,"
                       " esito, millisecondi, ora%1) VALUES (?,?,?,?,?,?,?,?,?,?%2)")
            .arg(m_conVersione2 ? QStringLiteral(", impronta") : QString(),
                 m_conVersione2 ? QStringLiteral(",?") : QString()));
    // A negative time is stored as NULL.
    for (const QVariant& v :
         {QVariant(a.test), QVariant(a.posizione), QVariant(a.codice),
          QVariant(QString::fromLatin1(a.chiave)), QVariant(a.argomento), QVariant(a.data),
          QVariant(a.corretta), QVariant(a.esito),
          a.millisecondi >= 0 ? QVariant(a.millisecondi) : QVariant(QMetaType::fromType<qint64>()),
          QVariant(testoOra(a.ora))})
        q.addBindValue(v);
    if (m_conVersione2)
        q.addBindValue(a.impronta.isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                            : QVariant(QString::fromLatin1(a.impronta)));
    bool ok = q.exec();
    QSqlQuery d(db);
    // Updating a question whose row is not written yet matches nothing and still succeeds: its row
    // is inserted later with the letter it holds then.
    if (ok) {
        d.prepare(QStringLiteral("UPDATE quesito SET data = ? WHERE test = ? AND posizione = ?"));
        d.addBindValue(a.data);
        d.addBindValue(a.test);
        d.addBindValue(a.posizione);
        ok = d.exec();
    }
    QSqlQuery t(db);
    if (ok) {
        t.prepare(QStringLiteral("UPDATE test SET esatte = ?, errate = ?, non_date = ? WHERE id = ?"));
        for (const QVariant& v : {QVariant(esatte), QVariant(errate), QVariant(nonDate), QVariant(a.test)})
            t.addBindValue(v);
        ok = t.exec();
    }
    if (!ok || !db.commit()) {
        Fallito(QStringLiteral("archivio dei test"),
                (q.lastError().isValid() ? q.lastError() : db.lastError()).text());
        db.rollback();
        return false;
    }
    return true;
}

bool cStoria::Concludi(qint64 test, const QDateTime& fine, qint32 esatte, qint32 errate, qint32 nonDate,
                       std::optional<double> punteggio, std::optional<bool> superato) {
    // A single statement that commits on its own; in_corso is cleared where the column exists.
    if (!m_aperta || test <= 0) return false;
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    q.prepare(QStringLiteral("UPDATE test SET fine = ?, esatte = ?, errate = ?, non_date = ?, punteggio = ?,"
                             " superato = ?%1 WHERE id = ?")
                  .arg(m_conVersione2 ? QStringLiteral(", in_corso = 0") : QString()));
    // A missing score or pass flag is stored as NULL.
    for (const QVariant& v : {QVariant(testoOra(fine)), QVariant(esatte), QVariant(errate), QVariant(nonDate),
                              facoltativo(punteggio), facoltativo(superato), QVariant(test)})
        q.addBindValue(v);
    if (q.exec()) return true;
    Fallito(QStringLiteral("archivio dei test"), q.lastError().text());
    return false;
}

bool cStoria::AggiornaOrdine(qint64 test, qint32 posizione, const QByteArray& risposte) {
    // Without the risposte column there is nothing to update, and no error is recorded.
    if (!m_aperta || !m_conRisposte) return false;
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    q.prepare(QStringLiteral("UPDATE quesito SET risposte = ? WHERE test = ? AND posizione = ?"));
    for (const QVariant& v : {QVariant(QString::fromLatin1(risposte)), QVariant(test), QVariant(posizione)})
        q.addBindValue(v);
    if (q.exec()) return true;
    Fallito(QStringLiteral("archivio dei test"), q.lastError().text());
    return false;
}

bool cStoria::Elimina(qint64 test) {
    // The cascade to questions and answers depends on the foreign keys switched on in the
    // constructor.
    if (!m_aperta) return false;
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    q.prepare(QStringLiteral("DELETE FROM test WHERE id = ?")); // its questions and answers follow it
    q.addBindValue(test);
    if (q.exec()) return true;
    Fallito(QStringLiteral("archivio dei test"), q.lastError().text());
    return false;
}

bool cStoria::Interrompi(qint64 test) {
    // Ends the running mark without ending the test; false on stores without the column.
    if (!m_aperta || !m_conVersione2) return false;
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    q.prepare(QStringLiteral("UPDATE test SET in_corso = 0 WHERE id = ?"));
    q.addBindValue(test);
    if (q.exec()) return true;
    Fallito(QStringLiteral("archivio dei test"), q.lastError().text());
    return false;
}

namespace {
// The order leggiTest reads by index 0 to 16; index 17 is whatever inCorso() appends to the
// select.
const char* const CampiTest =
    "id, banca, inizio, fine, modo, argomento, descrizione_argomento, ordine, numero,"
    " limite_minuti, quesiti, esatte, errate, non_date, punteggio, superato, origine";

cStoria::cTest leggiTest(const QSqlQuery& q) {
    cStoria::cTest t;
    t.id = q.value(0).toLongLong();
    t.banca = q.value(1).toString();
    t.inizio = daTesto(q.value(2));
    t.fine = daTesto(q.value(3));
    t.modo = q.value(4).toString();
    t.argomento = q.value(5).toInt();
    t.descrizioneArgomento = q.value(6).toString();
    t.ordine = q.value(7).toInt();
    t.numero = q.value(8).toInt();
    t.limiteMinuti = q.value(9).toInt();
    t.quesiti = q.value(10).toInt();
    t.esatte = q.value(11).toInt();
    t.errate = q.value(12).toInt();
    t.nonDate = q.value(13).toInt();
    // NULL score or pass flag leaves the optional empty.
    if (!q.value(14).isNull()) t.punteggio = q.value(14).toDouble();
    if (!q.value(15).isNull()) t.superato = q.value(15).toInt() != 0;
    t.origine = q.value(16).toLongLong();
    t.inCorso = q.value(17).toInt() != 0;
    return t;
}
} // namespace

QList<cStoria::cTest> cStoria::Test() const {
    QList<cTest> v;
    if (!m_aperta) return v;
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    q.setForwardOnly(true);
    // Newest first, with ties broken by id.
    if (!q.exec(QStringLiteral("SELECT %1, %2 FROM test ORDER BY inizio DESC, id DESC")
                    .arg(QLatin1String(CampiTest), inCorso())))
        return v;
    while (q.next())
        v << leggiTest(q);
    return v;
}

std::optional<cStoria::cTest> cStoria::TestConId(qint64 id) const {
    if (!m_aperta) return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    q.prepare(
        QStringLiteral("SELECT %1, %2 FROM test WHERE id = ?").arg(QLatin1String(CampiTest), inCorso()));
    q.addBindValue(id);
    // An unknown id gives nullopt.
    if (!q.exec() || !q.next()) return std::nullopt;
    return leggiTest(q);
}

QList<cStoria::cQuesito> cStoria::Quesiti(qint64 test) const {
    QList<cQuesito> v;
    if (!m_aperta) return v;
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT posizione, codice, chiave, argomento, corretta, data%1 FROM quesito"
                             " WHERE test = ? ORDER BY posizione")
                  .arg(m_conRisposte ? QStringLiteral(", risposte") : QString()));
    q.addBindValue(test);
    if (!q.exec()) return v;
    // Rows come in position order, so the list's index is position - 1; without the risposte
    // column, the orders are empty.
    while (q.next())
        v << cQuesito{q.value(0).toInt(),
                      q.value(1).toInt(),
                      q.value(2).toString().toLatin1(),
                      q.value(3).toInt(),
                      q.value(4).toInt(),
                      q.value(5).toInt(),
                      m_conRisposte ? q.value(6).toString().toLatin1() : QByteArray()};
    return v;
}

qint64 cStoria::cRiga::Intero(int colonna) const {
    // Valid only while Scorri's statement stands on a row, that is inside its callback.
    return sqlite3_column_int64(static_cast<sqlite3_stmt*>(m_istruzione), colonna);
}

bool cStoria::cRiga::Nulla(int colonna) const {
    return sqlite3_column_type(static_cast<sqlite3_stmt*>(m_istruzione), colonna) == SQLITE_NULL;
}

QByteArrayView cStoria::cRiga::Testo(int colonna) const {
    auto* const i = static_cast<sqlite3_stmt*>(m_istruzione);
    const auto* testo = reinterpret_cast<const char*>(sqlite3_column_text(i, colonna));
    // A NULL column gives an empty view; the bytes belong to SQLite until the next step, so
    // callers copy what they keep.
    return QByteArrayView(testo, testo ? sqlite3_column_bytes(i, colonna) : 0);
}

bool cStoria::Scorri(const char* sql, const std::function<bool(const cRiga&)>& riga) const {
    if (!m_aperta) return false;
    // Straight from the connection Qt opened: a variant per value costs more than SQLite's reading.
    const QVariant maniglia = QSqlDatabase::database(m_connessione, false).driver()->handle();
    // Any driver other than SQLite's gives no handle to read from, and the call fails.
    if (qstrcmp(maniglia.typeName(), "sqlite3*") != 0) return false;
    sqlite3* const db = *static_cast<sqlite3* const*>(maniglia.data());
    sqlite3_stmt* istruzione = nullptr;
    if (!db || sqlite3_prepare_v2(db, sql, -1, &istruzione, nullptr) != SQLITE_OK) {
        // sqlite3_finalize accepts the null a failed prepare leaves.
        sqlite3_finalize(istruzione);
        return false;
    }
    const cRiga r(istruzione);
    int esito;
    while ((esito = sqlite3_step(istruzione)) == SQLITE_ROW)
        if (!riga(r)) {
            esito = SQLITE_DONE;
            break;
        }
    sqlite3_finalize(istruzione);
    // False only when preparing or stepping failed.
    return esito == SQLITE_DONE;
}

namespace {
// The four results as shared texts: no allocation per answer.
QString esitoDa(QByteArrayView testo) {
    // A known result is returned as a shared copy of one of these strings; any other text is
    // copied.
    static const QString noti[] = {QStringLiteral("esatta"), QStringLiteral("errata"), QStringLiteral("rinviata"),
                                   QStringLiteral("non data")};
    for (const QString& n : noti)
        if (QLatin1StringView(testo) == n) return n;
    return QString::fromUtf8(testo);
}
} // namespace

bool cStoria::PerOgniRisposta(const std::function<bool(const cRisposta&)>& risposta) const {
    // Test 0 selects the answers of every test.
    return risposte(0, risposta);
}

bool cStoria::risposte(qint64 test, const std::function<bool(const cRisposta&)>& risposta) const {
    // %1 adds the filter by test when one is given; %2 is the impronta column or NULL, so the row
    // always has 11 columns.
    const QByteArray sql = QStringLiteral("SELECT test, posizione, codice, chiave, argomento, data, corretta, esito,"
                                          " millisecondi, ora, %2 FROM risposta%1 ORDER BY ora, id")
                               .arg(test > 0 ? QStringLiteral(" WHERE test = %1").arg(test) : QString(),
                                    m_conVersione2 ? QStringLiteral("impronta") : QStringLiteral("NULL"))
                               .toUtf8();
    // One cRisposta is reused for every row: the callback's reference holds only during the call.
    cRisposta r;
    return Scorri(sql.constData(), [&](const cRiga& q) {
        r.test = q.Intero(0);
        r.posizione = qint32(q.Intero(1));
        r.codice = qint32(q.Intero(2));
        r.chiave = q.Testo(3).toByteArray();
        r.argomento = qint32(q.Intero(4));
        r.data = qint32(q.Intero(5));
        r.corretta = qint32(q.Intero(6));
        r.esito = esitoDa(q.Testo(7));
        // A NULL time is read as -1.
        r.millisecondi = q.Nulla(8) ? -1 : q.Intero(8);
        const auto ora = q.Nulla(9) ? std::nullopt : msDaTesto(q.Testo(9));
        // Held in UTC here; unreadable text gives an invalid time.
        r.ora = ora ? QDateTime::fromMSecsSinceEpoch(*ora, Qt::UTC) : QDateTime();
        r.impronta = q.Testo(10).toByteArray();
        return risposta(r);
    });
}

QList<cStoria::cRisposta> cStoria::Risposte(qint64 test) const {
    QList<cRisposta> v;
    risposte(test, [&](const cRisposta& r) {
        v << r;
        // Turned into local time, as daTesto does for tests.
        if (v.last().ora.isValid()) v.last().ora = v.last().ora.toLocalTime();
        return true;
    });
    return v;
}

QList<cStoria::cRipasso> cStoria::Ripassi() const {
    // false: only right and wrong answers are read, without last results or times.
    return esiti(false).ripassi;
}

cStoria::cEsiti cStoria::Esiti() const {
    return esiti(true);
}

cStoria::cEsiti cStoria::esiti(bool tutti) const {
    cEsiti e;
    // An exam's answer can be changed until the hand-in and every change is a row: only the last row of
    // each of its questions is an answer (a last blank none at all).
    QSet<qint64> esami, ultimeDiEsame;
    // For each exam, the highest answer id per position is its final row; esami collects the exam
    // tests. If this query fails, nothing is read and letti stays false.
    if (!Scorri("SELECT max(r.id), r.test FROM risposta r JOIN test t ON t.id = r.test"
                " WHERE t.modo = 'esame' GROUP BY r.test, r.posizione",
                [&](const cRiga& q) {
                    ultimeDiEsame.insert(q.Intero(0));
                    esami.insert(q.Intero(1));
                    return true;
                }))
        return e;
    // Room for every row at once (the span of ids, known from the key alone): a list that grows a
    // million rows at a time copies and faults them all again.
    Scorri("SELECT max(id) - min(id) + 1 FROM risposta", [&](const cRiga& q) {
        // Bounded to 0 to 2^26 rows; ids 5 to 1,004 reserve 1,000, and an empty table (a NULL
        // span) reserves none. Returning false stops after this single row.
        const qint64 righe = qBound(qint64(0), q.Intero(0), qint64(1) << 26);
        e.ripassi.reserve(righe);
        if (tutti) e.tempi.reserve(righe);
        return false;
    });
    // One key text per question, shared by its answers.
    QHash<QByteArrayView, QByteArray> chiavi;
    e.letti = Scorri(tutti ? "SELECT test, chiave, argomento, esito, millisecondi, ora, id FROM risposta ORDER BY id"
                           : "SELECT test, chiave, argomento, esito, millisecondi, ora, id FROM risposta"
                             " WHERE esito IN ('esatta', 'errata') ORDER BY id",
                     [&](const cRiga& q) {
                         // A row of an exam that is not its final row for that position is
                         // skipped.
                         if (!esami.isEmpty() && esami.contains(q.Intero(0)) && !ultimeDiEsame.contains(q.Intero(6)))
                             return true;
                         const QByteArrayView testo = q.Testo(1);
                         auto c = chiavi.constFind(testo);
                         // A new key is copied once and the hash's key views that copy's bytes, so
                         // later answers to the same question reuse it.
                         if (c == chiavi.cend()) {
                             const QByteArray chiave = testo.toByteArray();
                             c = chiavi.insert(QByteArrayView(chiave), chiave);
                         }
                         const QByteArray& chiave = c.value();
                         const QByteArrayView esito = q.Testo(3);
                         const bool esatta = esito == "esatta";
                         // Any other result adds no review; in full mode it marks the question
                         // SoloRinviata only when nothing was recorded for it before.
                         if (!esatta && esito != "errata") {
                             if (tutti && !e.ultimi.contains(chiave)) e.ultimi.insert(chiave, Ultimo::SoloRinviata);
                             return true;
                         }
                         // Rows come in id order, so the last right or wrong answer overwrites
                         // earlier ones and replaces a SoloRinviata mark.
                         if (tutti) e.ultimi.insert(chiave, esatta ? Ultimo::Esatta : Ultimo::Errata);
                         const qint64 ms = q.Nulla(4) ? -1 : q.Intero(4);
                         // Times are kept only with a recorded duration and a topic.
                         if (tutti && ms >= 0 && !q.Nulla(2)) e.tempi << cTempo{q.Intero(0), qint32(q.Intero(2)), ms};
                         // A row whose time cannot be read adds no review, though its last result
                         // still counts.
                         if (const auto ora = msDaTesto(q.Testo(5)))
                             e.ripassi << cRipasso{chiave, *ora, ms, qint32(q.Intero(2)), esatta};
                         return true;
                     });
    return e;
}

QList<cStoria::cRiassunto> cStoria::Riassunti() const {
    QList<cRiassunto> v;
    if (!m_aperta) return v;
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    q.setForwardOnly(true);
    // The start as milliseconds worked out by SQLite: parsing 10,000 texts costs more than the query.
    if (!q.exec(
            QStringLiteral("SELECT id, CAST(round((julianday(inizio) - 2440587.5) * 86400000) AS INTEGER),"
                           " fine IS NOT NULL, modo = 'esame', quesiti, esatte, punteggio, superato FROM test"
                           " ORDER BY inizio, id")))
        return v;
    while (q.next()) {
        cRiassunto r;
        r.id = q.value(0).toLongLong();
        // Milliseconds worked out by the query: julianday less the epoch's day number, times
        // 86,400,000, so a start a quarter day after the epoch reads 21,600,000.
        r.inizio = q.value(1).toLongLong();
        r.concluso = q.value(2).toBool();
        r.esame = q.value(3).toBool();
        r.quesiti = q.value(4).toInt();
        r.esatte = q.value(5).toInt();
        if (!q.value(6).isNull()) r.punteggio = q.value(6).toDouble();
        if (!q.value(7).isNull()) r.superato = q.value(7).toInt() != 0;
        v << r;
    }
    return v;
}

// Its own table, made when first needed: stores of every version take it without a migration, and it
// goes with its test.
bool cStoria::RegistraPrevisto(qint64 test, const cPrevisto& p) {
    // A second prediction for the same test replaces the first.
    if (!m_aperta || test <= 0) return false;
    if (!Esegui(
            QStringLiteral("CREATE TABLE IF NOT EXISTS previsto (test INTEGER PRIMARY KEY REFERENCES test(id)"
                           " ON DELETE CASCADE, atteso REAL NOT NULL, deviazione REAL NOT NULL,"
                           " superamento REAL NOT NULL, massimo REAL NOT NULL)")))
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    q.prepare(
        QStringLiteral("INSERT OR REPLACE INTO previsto (test, atteso, deviazione, superamento, massimo)"
                       " VALUES (?, ?, ?, ?, ?)"));
    for (const QVariant& v : {QVariant(test), QVariant(p.atteso), QVariant(p.deviazione),
                              QVariant(p.superamento), QVariant(p.massimo)})
        q.addBindValue(v);
    if (q.exec()) return true;
    Fallito(QStringLiteral("archivio dei test"), q.lastError().text());
    return false;
}

QHash<qint64, cStoria::cPrevisto> cStoria::Previsti() const {
    QHash<qint64, cPrevisto> v;
    if (!m_aperta) return v;
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    q.setForwardOnly(true);
    // A store where no prediction was ever written has no such table: the query fails and the hash
    // stays empty, with no error recorded.
    if (!q.exec(QStringLiteral("SELECT test, atteso, deviazione, superamento, massimo FROM previsto")))
        return v;
    while (q.next())
        v.insert(q.value(0).toLongLong(), {q.value(1).toDouble(), q.value(2).toDouble(),
                                           q.value(3).toDouble(), q.value(4).toDouble()});
    return v;
}
