#include "avvio.h"

#include "app/frmselconcorso.h"
#include "app/frmstart.h"
#include "state/concorsi.h"
#include "state/cvglobal.h"
#include "state/modglobal.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ModAvvio {

void CaricaTraduzioni() {
    static QTranslator qt;
    if (!qt.isEmpty()) return;
    if (qt.load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt);
}

void Avvia() {
    using namespace ModGlobal;
    static CVGlobal cvGlobal;
    gCVGlobal = &cvGlobal;
    cvGlobal.InitCorvale();
    ModThemes::CostruisciTemi();
    gDescrizioneConcorso = TitoloEdizione;
    gConcorsi.clear();
    AggiungiConcorso(QStringLiteral("D"), QStringLiteral("Selezioni per diplomati"),
                     QStringLiteral("tq_d.bin"));
    AggiungiConcorso(QStringLiteral("L"), QStringLiteral("Selezioni per laureati"),
                     QStringLiteral("tq_l.bin"));
    ModConcorsi::Carica(); // the candidate's own, after the edition's
    (new frmSelConcorso)->show();
}

} // namespace ModAvvio
