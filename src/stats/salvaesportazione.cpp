#include "salvaesportazione.h"

#include "common/finestre.h"
#include "state/impostazioni.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace ModEsportazione {

QString Salva(QWidget* genitore, const QString& titolo, const QString& descrizioneFiltro,
              const QString& estensione, const QString& nomeProposto,
              const std::function<bool(const QString& percorso, QString& errore)>& scrivi) {
    const QString chiave = QStringLiteral("CartellaEsportazioni");
    ModFinestre::cDialogoFile d;
    d.salva = true;
    d.titolo = titolo;
    d.filtro = QStringLiteral("%1 (*.%2)|*.%2|").arg(descrizioneFiltro, estensione);
    d.nomeFile = nomeProposto;
    d.cartella = ModImpostazioni::Leggi(chiave);
    if (d.cartella.isEmpty()) d.cartella = QDir::homePath();
    const QString scelto = ModFinestre::DialogoFile(genitore, d);
    if (scelto.isEmpty()) return QString();
    const QString percorso = QFileInfo(scelto).suffix().isEmpty() ? scelto + u'.' + estensione : scelto;
    QString errore;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = scrivi(percorso, errore);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        ModFinestre::MsgBox(QStringLiteral("Impossibile salvare il file %1: %2.").arg(percorso, errore),
                            QStringLiteral("Attenzione!"), ModFinestre::Icona::Errore);
        return QString();
    }
    ModImpostazioni::Scrivi(chiave, QFileInfo(percorso).absolutePath());
    return percorso;
}

} // namespace ModEsportazione
