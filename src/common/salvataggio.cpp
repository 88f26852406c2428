#include "salvataggio.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>

namespace {
struct cTesto {
    int codice;
    const char* testo;
};
const cTesto Testi[] = {
    {ENOSPC, "Spazio esaurito sul disco"},
    {ENOENT, "File o cartella inesistente"},
    {EACCES, "Permesso negato"},
    {EPERM, "Operazione non permessa"},
    {EROFS, "Disco in sola lettura"},
    {EFBIG, "File troppo grande"},
    {EDQUOT, "Quota del disco superata"},
    {EIO, "Errore di lettura o scrittura sul disco"},
    {EISDIR, "È una cartella"},
    {ENOTDIR, "Non è una cartella"},
    {EEXIST, "Il file esiste già"},
    {ENAMETOOLONG, "Nome del file troppo lungo"},
    {EMFILE, "Troppi file aperti"},
    {ENFILE, "Troppi file aperti nel sistema"},
    {EBUSY, "Risorsa occupata"},
    {ENOMEM, "Memoria insufficiente"},
    {ELOOP, "Troppi collegamenti simbolici"},
    {ETXTBSY, "File in uso"},
    {EINVAL, "Argomento non valido"},
};
} // namespace

QString TestoErroreSistema(int codice) {
    for (const cTesto& t : Testi)
        if (t.codice == codice) return QString::fromUtf8(t.testo);
    return QString::fromLocal8Bit(std::strerror(codice));
}

QString InItaliano(const QString& testo) {
    static const QHash<QString, QString> tradotti = [] {
        QHash<QString, QString> h;
        for (const cTesto& t : Testi)
            h.insert(QString::fromLocal8Bit(std::strerror(t.codice)), QString::fromUtf8(t.testo));
        // The toolkit's own texts for a file saved whole.
        h.insert(QStringLiteral("Filename refers to a directory"),
                 QStringLiteral("Il nome indica una cartella"));
        h.insert(QStringLiteral("Writing canceled by application"), QStringLiteral("Scrittura annullata"));
        return h;
    }();
    static const QRegularExpression nonScrivibile(QStringLiteral("^Existing file (.*) is not writable$"));
    if (const auto m = nonScrivibile.match(testo); m.hasMatch())
        return QStringLiteral("Il file esistente %1 non si può scrivere").arg(m.captured(1));
    return tradotti.value(testo, testo);
}

bool ScriviTutto(QIODevice& dispositivo, QByteArrayView dati, QString& errore) {
    errno = 0;
    const qint64 scritti = dati.isEmpty() ? 0 : dispositivo.write(dati.data(), dati.size());
    if (scritti == dati.size()) return true;
    const int codice = errno;
    errore = codice != 0   ? TestoErroreSistema(codice)
             : scritti < 0 ? InItaliano(dispositivo.errorString())
                           : TestoErroreSistema(ENOSPC);
    return false;
}

bool ConfermaSalvataggio(QSaveFile& file, QString& errore) {
    errno = 0;
    if (file.error() == QFileDevice::NoError && file.flush() && file.commit()) return true;
    const int codice = errno;
    errore = codice != 0 ? TestoErroreSistema(codice) : InItaliano(file.errorString());
    file.cancelWriting();
    return false;
}

bool SalvaFile(const QString& percorso, QByteArrayView contenuto, QString& errore) {
    // A device or a pipe is written in place: the rename that makes a save atomic would put a
    // plain file where /dev/full or /dev/stdout was (for a user allowed to write there).
    const QFileInfo esistente(percorso);
    if (esistente.exists() && !esistente.isFile() && !esistente.isDir()) {
        QFile diretto(percorso);
        if (!diretto.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            errore = InItaliano(diretto.errorString());
            return false;
        }
        return ScriviTutto(diretto, contenuto, errore);
    }
    QSaveFile file(percorso);
    if (!file.open(QIODevice::WriteOnly)) {
        errore = InItaliano(file.errorString());
        return false;
    }
    if (!ScriviTutto(file, contenuto, errore)) {
        file.cancelWriting();
        return false;
    }
    return ConfermaSalvataggio(file, errore);
}
