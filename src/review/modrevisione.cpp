#include "modrevisione.h"

#include "common/finestre.h"
#include "review/frmrevisione.h"

namespace ModRevisione {

std::optional<qint64> Storico(QWidget* genitore) {
    frmStorico finestra(genitore);
    if (finestra.Vuoto()) return std::nullopt;
    ModFinestre::EseguiDialogo(finestra);
    return finestra.Ripeti();
}

std::optional<qint64> Rivedi(QWidget* genitore, qint64 idTest) {
    frmRevisione finestra(idTest, genitore);
    if (!finestra.Trovato()) return std::nullopt;
    ModFinestre::EseguiDialogo(finestra);
    return finestra.Ripeti();
}

} // namespace ModRevisione
