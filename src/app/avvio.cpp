#include "avvio.h"

#include "app/cvglobal.h"
#include "app/frmselconcorso.h"
#include "app/frmstart.h"
#include "app/modglobal.h"
#include "session/frmmain.h"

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
    frmMain::MostraSchermataIniziale = [] { frmStart::Mostra(); };
    (new frmSelConcorso)->show();
}

} // namespace ModAvvio
