#include "aiuti.h"

#include "bank/cquesiti.h"
#include "bank/modencoding.h"
#include "common/cartella.h"
#include "common/testo1252.h"
#include "compose/estrazione.h"
#include "state/modglobal.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <csignal>
#include <sys/resource.h>

namespace Aiuti {

QByteArray RigaBanca(const QString& tag, const QString& carico) {
    static const QStringList codificati = {
        "QD:", "R1:", "R2:", "R3:", "R4:", "R5:", "HI:", "LE:", "NO:", "IM:"};
    const QByteArray byte = AWindows1252(carico);
    return tag.toLatin1() + (codificati.contains(tag) ? ModEncoding::Encode(byte) : byte);
}

QByteArray Banca(const QStringList& righe) {
    QByteArray b;
    for (const QString& r : righe)
        b += RigaBanca(r.left(3), r.mid(3)) + "\r\n";
    return b;
}

bool ScriviFile(const QString& percorso, const QByteArray& contenuto) {
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(contenuto) == contenuto.size();
}

QByteArray LeggiFile(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

cCartellaProva::cCartellaProva() {
    ImpostaCartellaProgramma(m_dir.path());
}
cCartellaProva::~cCartellaProva() {
    ImpostaCartellaProgramma(QString());
}

QList<qint32> Record(const QString& percorso, qint32 codice) {
    const QByteArray b = LeggiFile(percorso);
    QList<qint32> v;
    for (int i = 0; i < 5; ++i)
        v << (b.size() >= qint64(codice) * 20
                  ? qFromLittleEndian<qint32>(b.constData() + (codice - 1) * 20 + 4 * i)
                  : 0);
    return v;
}

void EstraiInOrdine() {
    ModGlobal::gOrdine = -1;
    ModGlobal::gNumero = 0;
    ModGlobal::gIDArgomento = 0;
    ModGlobal::gPosizioneRipresa = -1;
    ModFunzioni::EstraiQuesiti();
}

QList<qint32> Codici(const cQuesiti& lista) {
    QList<qint32> c;
    for (const auto& q : lista)
        c << q->Codice;
    return c;
}

QList<QStringList> LeggiCsv(const QByteArray& byte, bool* bom, bool* ok) {
    const bool conBom = byte.startsWith("\xEF\xBB\xBF");
    if (bom) *bom = conBom;
    if (ok) *ok = true;
    const QString t = QString::fromUtf8(conBom ? byte.mid(3) : byte);
    QList<QStringList> righe;
    QStringList riga;
    QString campo;
    bool tra = false, citato = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (tra) {
            if (c == u'"' && i + 1 < t.size() && t[i + 1] == u'"') {
                campo += u'"';
                ++i;
            } else if (c == u'"') {
                tra = false;
            } else {
                campo += c;
            }
        } else if (c == u'"') {
            if (!campo.isEmpty() && ok) *ok = false; // a quote inside an unquoted field
            tra = citato = true;
        } else if (c == u';') {
            riga << campo;
            campo.clear();
            citato = false;
        } else if (c == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') {
            riga << campo;
            righe << riga;
            riga.clear();
            campo.clear();
            citato = false;
            ++i;
        } else {
            if (citato && ok) *ok = false; // text after a closing quote
            campo += c;
        }
    }
    if (tra && ok) *ok = false;
    if (!campo.isEmpty() || !riga.isEmpty()) {
        riga << campo;
        righe << riga;
        if (ok) *ok = false; // the last record has no CR LF
    }
    return righe;
}

QString Programma(const QString& nome) {
    const QByteArray bin = qgetenv("TQ_BIN");
    return (bin.isEmpty() ? QCoreApplication::applicationDirPath() : QString::fromLocal8Bit(bin)) + '/' +
           nome;
}

cEseguito Esegui(const QString& programma, const QStringList& argomenti, const QString& uscita,
                 qint64 limiteFile, const QStringList& ambiente) {
    QProcess p;
    if (!ambiente.isEmpty()) {
        QProcessEnvironment a = QProcessEnvironment::systemEnvironment();
        for (const QString& v : ambiente)
            a.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
        p.setProcessEnvironment(a);
    }
    if (limiteFile > 0)
        p.setChildProcessModifier([limiteFile] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit r{rlim_t(limiteFile), rlim_t(limiteFile)};
            setrlimit(RLIMIT_FSIZE, &r);
        });
    if (!uscita.isEmpty()) p.setStandardOutputFile(uscita);
    p.start(programma, argomenti);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace Aiuti
