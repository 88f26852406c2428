#include "ripasso.h"

#include "compose/estrazione.h"

namespace ModRipasso {

qint32 DaRipassareOggi(qint32) {
    return 0;
}

void EstraiRipasso() {
    ModFunzioni::EstraiQuesiti();
}

} // namespace ModRipasso
