#include "modprogressi.h"

#include "common/finestre.h"
#include "progress/frmprogressi.h"

#include <QApplication>

namespace ModProgressi {

std::optional<qint32> Apri(QWidget* genitore) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmProgressi finestra(genitore);
    QApplication::restoreOverrideCursor();
    ModFinestre::EseguiDialogo(finestra);
    return finestra.ArgomentoScelto();
}

} // namespace ModProgressi
