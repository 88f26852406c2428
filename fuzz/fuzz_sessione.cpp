// The session-file reader on arbitrary files, against a small bank.
#include "bank/cquesiti.h"
#include "common/cartella.h"
#include "common/casuale.h"
#include "session/modsessione.h"
#include "state/modglobal.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace {
void scrivi(const QString& percorso, const QByteArray& dati) {
    QFile f(percorso);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(dati);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
    static const QString cartella = [] {
        const QString c = QDir::tempPath() + QStringLiteral("/tqfuzz-sessione-%1").arg(getpid());
        QDir().mkpath(c);
        ImpostaCartellaProgramma(c);
        // Six questions in two topics; the texts need not be encoded for the reader.
        QByteArray banca = "AM:Uno\r\nAM:Due\r\n";
        for (int i = 1; i <= 6; ++i)
            banca += "QI:" + QByteArray::number(i) + "," + QByteArray::number(i % 2 + 1) +
                     ",1,2\r\nR1:X\r\nR2:Y\r\n";
        scrivi(c + QStringLiteral("/tq_d.bin"), banca);
        ModCasuale::FissaSeme(1);
        return c;
    }();
    ModGlobal::Azzera();
    ModGlobal::gNomeFile = QStringLiteral("tq_d.bin");
    const QString percorso = cartella + QStringLiteral("/s.test");
    scrivi(percorso, QByteArray(reinterpret_cast<const char*>(dati), qsizetype(n)));
    if (ModSessione::CaricaSessione(percorso, {}) == ModSessione::Esito::Caricata && ModGlobal::gQuesiti)
        ModGlobal::gQuesiti->RisposteDate();
    return 0;
}
