#include "ripasso.h"

#include "compose/estrazione.h"

namespace ModRipasso {

qint32 DaRipassareOggi(qint32) {
    return 0;
}

void EstraiRipasso() {
    ModFunzioni::EstraiQuesiti();
}

QMap<QDate, qint32> Previsione(qint32) {
    return {};
}

QMap<qint32, double> RecuperoPerArgomento() {
    return {};
}

} // namespace ModRipasso
