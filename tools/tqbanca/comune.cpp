#include "comandi.h"

#include "bank/aggiornamento.h"
#include "bank/cquesito.h"
#include "common/cartella.h"
#include "common/salvataggio.h"
#include "memory/ripasso.h"
#include "state/modglobal.h"

#include <QFileInfo>

#include "common/testo.h"

#include <cstdio>
#include <sys/stat.h>

cUscita::cUscita(FILE* flusso) {
    // The descriptor, not the C stream: the stream would buffer and hide a failed write.
    m_file.open(fileno(flusso), QIODevice::WriteOnly | QIODevice::Unbuffered);
}
cUscita::~cUscita() {
    Svuota();
}

cUscita& cUscita::operator<<(QByteArrayView testo) {
    m_buffer.append(testo);
    if (m_buffer.size() >= (1 << 20)) Svuota();
    return *this;
}

bool cUscita::Svuota() {
    if (!m_buffer.isEmpty() && m_errore.isEmpty()) {
        QString errore;
        if (!ScriviTutto(m_file, m_buffer, errore))
            m_errore = errore.isEmpty() ? QStringLiteral("?") : errore;
    }
    m_buffer.resize(0);
    return m_errore.isEmpty();
}

cUscita& Esito() {
    static cUscita u(stdout);
    return u;
}

cUscita& Errori() {
    static cUscita u(stderr);
    return u;
}

bool cOpzioni::Leggi(const QStringList& argomenti, const QStringList& conValore,
                     const QStringList& senzaValore) {
    for (qsizetype i = 0; i < argomenti.size(); ++i) {
        const QString& a = argomenti[i];
        if (!a.startsWith(QLatin1String("--"))) {
            parole << a;
        } else if (senzaValore.contains(a)) {
            valori.insert(a, QString());
        } else if (conValore.contains(a)) {
            if (i + 1 >= argomenti.size()) {
                Errori() << "tqbanca: manca il valore di " << a << "\n";
                return false;
            }
            valori.insert(a, argomenti[++i]);
        } else {
            Errori() << "tqbanca: opzione sconosciuta " << a << "\n";
            return false;
        }
    }
    return true;
}

bool cOpzioni::Intero(const QString& nome, qint64 predefinito, qint64 minimo, qint64 massimo,
                      qint64& valore) const {
    if (!valori.contains(nome)) {
        valore = predefinito;
        return true;
    }
    bool ok = false;
    valore = valori.value(nome).toLongLong(&ok);
    if (!ok || valore < minimo || valore > massimo) {
        Errori() << "tqbanca: " << nome << " vuole un numero intero da " << minimo << " a " << massimo
                 << ", non \"" << valori.value(nome) << "\"\n";
        return false;
    }
    return true;
}

bool StessoFile(const QString& a, const QString& b) {
    struct stat sa, sb;
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool ApriInLettura(QFile& file) {
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return true;
    Errori() << "tqbanca: impossibile leggere " << file.fileName() << ": " << InItaliano(file.errorString())
             << "\n";
    return false;
}

bool CompletaAggiornamento(const QString& banca) {
    QString errore;
    if (ModAggiornamento::Completa(banca, errore)) return true;
    Errori() << "tqbanca: " << errore << "\n";
    return false;
}

bool ImpostaCartellaEBanca(const cOpzioni& o, bool leggibile) {
    if (o.Presente("--cartella")) {
        const QString cartella = o.valori.value("--cartella");
        if (!QFileInfo(cartella).isDir()) {
            Errori() << "tqbanca: la cartella " << cartella << " non esiste\n";
            return false;
        }
        ImpostaCartellaProgramma(cartella);
    } else if (CartellaProgramma(), !AvvisoCartella().isEmpty()) {
        Errori() << "tqbanca: " << AvvisoCartella() << "\n";
    }
    const QString banca = o.valori.value("--banca");
    if (banca.isEmpty() || banca == QLatin1String(".") || banca == QLatin1String("..") ||
        banca.contains(u'/') || banca.contains(u'\\')) {
        Errori() << "tqbanca: --banca vuole il nome di un file della cartella, senza percorso: \"" << banca
                 << "\"\n";
        return false;
    }
    if (!CompletaAggiornamento(PercorsoProgramma(banca))) return false;
    QFile file(PercorsoProgramma(banca));
    if (leggibile && !ApriInLettura(file)) return false;
    ModGlobal::gNomeFile = banca;
    return true;
}

bool LeggiData(const cOpzioni& o, const QString& nome, QDate& giorno) {
    if (!o.Presente(nome)) return true;
    const QString testo = o.valori.value(nome);
    const QDate letto = QDate::fromString(testo, QStringLiteral("yyyy-MM-dd"));
    // The round trip turns away "2024-2-30" and "2024-3-1" alike.
    if (!letto.isValid() || letto.toString(QStringLiteral("yyyy-MM-dd")) != testo) {
        Errori() << "tqbanca: " << nome << " vuole una data nella forma AAAA-MM-GG, non \"" << testo
                 << "\"\n";
        return false;
    }
    if (letto.year() < 1900 || letto.year() > 9999) {
        Errori() << "tqbanca: " << nome << " vuole un anno da 1900 a 9999, non \"" << testo << "\"\n";
        return false;
    }
    giorno = letto;
    return true;
}

void cAvvisiSuErrori::Mostra(const QString& testo, const QString& titolo, Icona) {
    Errori() << titolo << ": " << QString(testo).replace(QLatin1String("\r\n"), QLatin1String("\n")) << "\n";
    ++quanti;
}

QString RigaEstratta(const cQuesito& q) {
    const qint32 c = q.RispostaCorretta;
    const bool valida = c >= 1 && c <= 5;
    QString risposta = valida ? q.VisualRisposta(c) : QString();
    risposta.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    return QStringList{QString::number(q.Codice), QString::number(q.IDGazzetta),
                       valida ? QString(QChar(u'A' + c - 1)) : QStringLiteral("?"),
                       QString::number(q.Difficolta), risposta}
        .join(u'\t');
}

bool RipassiDellaBanca(QList<cStoria::cRipasso>& ripassi) {
    QString errore;
    if (ModRipasso::RipassiDellaBanca(ripassi, errore)) return true;
    Errori() << "tqbanca: impossibile leggere lo storico " << cStoria::PercorsoPer(ModGlobal::gNomeFile) << ": "
             << errore << "\n";
    return false;
}
