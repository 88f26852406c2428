#include "modlog.h"

#include "common/cartella.h"
#include "common/orologio.h"
#include "common/testo1252.h"
#include "state/modglobal.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

using namespace ModGlobal;

namespace ModFunzioni {

void ScriviLog(const QString& riga) {
    QFile log(PercorsoProgramma(QFileInfo(gNomeFile).completeBaseName() + QStringLiteral(".log")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    log.write(AWindows1252(riga) + "\r\n");
}

QString DataOraCorrente() {
    const QDateTime adesso = cOrologio::Adesso();
    const QLocale locale = QLocale::system();
    return locale.toString(adesso.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(adesso.time(), QStringLiteral("HH:mm:ss"));
}

QString TestoBooleano(bool valore) {
    return valore ? QStringLiteral("True") : QStringLiteral("False");
}

QString RigaImpostazioni() {
    return QStringList{DataOraCorrente(),
                       QString::number(gIDArgomento),
                       gNomeFile,
                       QString::number(gOrdine),
                       QString::number(gNumero),
                       TestoBooleano(gDontMixAnswers),
                       TestoBooleano(gRecordErrors),
                       QString::number(gOre),
                       QString::number(gMinuti),
                       QString::number(gIDIniziale)}
        .join(QLatin1Char('|'));
}

} // namespace ModFunzioni
