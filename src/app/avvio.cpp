#include "avvio.h"

#include "app/frmselconcorso.h"
#include "app/frmstart.h"
#include "state/cvglobal.h"
#include "state/modglobal.h"

namespace ModAvvio {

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
    (new frmSelConcorso)->show();
}

} // namespace ModAvvio
