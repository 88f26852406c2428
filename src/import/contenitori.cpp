#include "import/contenitori.h"
#include "import/scaricamento.h"

// Placeholders until the container readers are built.
namespace Import {
namespace {
bool NonDisponibile(QString& errore) {
    errore = QStringLiteral("formato non ancora disponibile");
    return false;
}
} // namespace

bool LeggiDocx(const QString&, Testo&, QString& errore) { return NonDisponibile(errore); }
bool LeggiOdt(const QString&, Testo&, QString& errore) { return NonDisponibile(errore); }
bool LeggiXlsx(const QString&, QVector<Foglio>&, QString& errore) { return NonDisponibile(errore); }
bool LeggiOds(const QString&, QVector<Foglio>&, QString& errore) { return NonDisponibile(errore); }
QString ContenitoreDaContenuto(const QString&) { return QString(); }
bool Scarica(const QUrl&, const QString&, IAvanzamento*, QString& errore) { return NonDisponibile(errore); }

} // namespace Import
